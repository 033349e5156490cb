import QtQuick
import Tamrix.Ui

// One episode: "3-قىسىم" in a rounded box, gold-edged when it is the chosen one.
Item {
    id: root
    property string label
    property bool selected: false
    signal clicked()

    implicitWidth: box.width + 16
    implicitHeight: box.height + 16

    Rectangle {
        id: box
        objectName: "episodeChip"
        x: 8
        y: 8
        width: Math.max(100, caption.implicitWidth + 40)
        height: caption.implicitHeight + 26
        radius: 8
        color: mouse.containsMouse ? Theme.hover : "transparent"
        border.width: 1.5
        border.color: root.selected ? Theme.highlight : Theme.episodeChipBorder

        Text {
            id: caption
            objectName: "episodeChipText"
            x: (parent.width - implicitWidth) / 2
            y: 16
            text: root.label
            color: "white"
            font.pixelSize: Theme.textBody
        }

        MouseArea {
            id: mouse
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: root.clicked()
        }
    }
}
