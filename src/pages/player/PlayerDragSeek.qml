import QtQuick
import Tamrix.Ui

// Shown while dragging across the picture: which way, and the time the drag goes to.
FrostedPanel {
    id: root
    required property PlayerControlsModel controls
    width: 110
    height: 80

    Column {
        anchors.centerIn: parent
        spacing: 2
        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: root.controls.dragOffset < 1 ? "skip-backward" : "skip-forward"
            size: 40
            color: "white"
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.controls.dragTargetText
            color: "white"
            font.family: Theme.fontFigures
            font.bold: true
            font.pixelSize: Theme.textHeading
        }
    }
}
