import QtQuick

Item {
    Text { anchors.centerIn: parent; text: "تەۋسىيە"; color: "white"; font.pixelSize: 24 }
}
