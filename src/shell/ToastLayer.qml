import QtQuick
import Tamrix.Ui

// Draws Toast.show(): white text, centred across, at the asked height, for 1.5 s.
Item {
    id: root
    property real alignY: 0.8

    Rectangle {
        id: bubble
        objectName: "toast"
        visible: false
        width: label.implicitWidth + 32
        height: label.implicitHeight + 16
        radius: 8
        color: Theme.toast
        x: (root.width - width) / 2
        y: (root.alignY + 1) / 2 * (root.height - height)

        Text {
            id: label
            objectName: "toastText"
            anchors.centerIn: parent
            color: "white"
            font.family: Theme.fontBody
            font.pixelSize: Theme.textEmphasis
        }
    }

    Timer {
        id: hideTimer
        onTriggered: bubble.visible = false
    }

    Connections {
        target: Toast
        function onShown(text, alignY, durationMs) {
            label.text = text
            root.alignY = alignY
            bubble.visible = true
            hideTimer.interval = durationMs
            hideTimer.restart()
        }
    }
}
