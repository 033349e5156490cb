import QtQuick

Item {
    property string route
    Text { anchors.centerIn: parent; text: route; color: "white" }
}
