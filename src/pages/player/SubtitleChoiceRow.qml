import QtQuick
import Tamrix.Ui

// A sideways-scrolling row of choices: labelled chips, or colour swatches.
SingleScrollView {
    id: root
    property var options: []
    property int current: -1
    property bool swatches: false
    signal chosen(int index)

    width: parent ? parent.width : 320
    height: 44
    horizontal: true
    // Mirrored, the first choices sit at the right end: start the view there.
    onContentWidthChanged: contentX = Math.max(0, contentWidth - width)

    Row {
        spacing: 8
        Repeater {
            model: root.options
            delegate: Loader {
                required property int index
                required property var modelData
                sourceComponent: root.swatches ? swatch : chip
                property bool isCurrent: index === root.current
                property var entry: modelData
                property int at: index
                objectName: (root.swatches ? "swatch_" : "chip_") + index
                TapHandler { onTapped: root.chosen(parent.at) }
            }
        }
    }

    Component {
        id: chip
        // The size or opacity label, with a check mark when chosen.
        Rectangle {
            height: 36
            width: chipRow.implicitWidth + 20
            radius: 10
            color: "transparent"
            border.width: 2
            border.color: parent.isCurrent ? Theme.textHover : Theme.divider
            Row {
                id: chipRow
                anchors.centerIn: parent
                spacing: 4
                Icon { visible: parent.parent.parent.isCurrent; name: "check"; size: 16; color: "white"; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    text: parent.parent.parent.entry.label
                    color: "white"
                    font.family: Theme.fontFigures
                    font.pixelSize: Theme.textLarge
                }
            }
        }
    }
    Component {
        id: swatch
        Item {
            width: 35
            height: 35
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: parent.parent.entry.color
                border.width: 1
                border.color: Theme.outlineFaint
            }
            // The chosen colour carries the ring and check mark over its own patch.
            Image {
                anchors.fill: parent
                visible: parent.parent.isCurrent
                sourceSize: Qt.size(35, 35)
                source: "qrc:/assets/svg/subtitle/select_color.svg"
            }
        }
    }
}
