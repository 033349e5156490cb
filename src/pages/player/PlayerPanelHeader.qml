import QtQuick
import Tamrix.Ui

// The title row of a player panel: an icon and a name.
Row {
    property string icon
    property string text
    property real textSize: 14
    spacing: 8

    Icon {
        anchors.verticalCenter: parent.verticalCenter
        name: parent.icon
        size: 18
        color: "white"
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: parent.text
        color: "white"
        font.family: Theme.fontBody
        font.pixelSize: parent.textSize
    }
}
