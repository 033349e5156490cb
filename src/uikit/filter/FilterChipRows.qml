import QtQuick
import Tamrix.UiKit

// Rows of chips, each row scrolling on its own, right to left. The selection rule and the
// taps belong to `bar`.
Column {
    id: root
    property FilterBarModel bar
    spacing: 4

    Repeater {
        model: root.bar ? root.bar.rows : []
        delegate: ListView {
            id: row
            required property var modelData
            required property int index
            objectName: "chipRow"
            width: root.width
            height: 29
            orientation: ListView.Horizontal
            spacing: 4
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: row.modelData
            delegate: Rectangle {
                id: chip
                required property var modelData
                // Read through the selection so the chip redraws when it changes.
                readonly property bool selected: root.bar.selection, root.bar.checkSelect(chip.modelData)
                objectName: "chip"
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                width: label.implicitWidth + 20
                height: 20
                radius: 4
                color: selected ? Theme.accent : (mouse.containsMouse ? Theme.fillRaised : Theme.fill)

                Text {
                    id: label
                    objectName: "chipText"
                    anchors.centerIn: parent
                    text: chip.modelData.name || ""
                    font.family: chip.selected ? Theme.fontTitle : Theme.fontTitleRegular
                    font.pixelSize: Theme.textLabel
                    color: chip.selected ? "white" : Theme.chipText
                }
                MouseArea {
                    id: mouse
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.bar.tap(chip.modelData)
                }
            }
        }
    }
}
