import QtQuick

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
        color: mouse.containsMouse ? Qt.rgba(1, 1, 1, 0.06) : "transparent"
        border.width: 1.5
        border.color: root.selected ? "#F5C618" : Qt.rgba(0.5, 0.5, 0.5, 0.2)

        Text {
            id: caption
            objectName: "episodeChipText"
            x: (parent.width - implicitWidth) / 2
            y: 16
            text: root.label
            color: "white"
            font.pixelSize: 14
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
