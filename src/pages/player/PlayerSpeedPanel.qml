import QtQuick
import Tamrix.Ui

// The speeds; the current one is green with a check mark. Picking one keeps the panel open.
FrostedPanel {
    id: root
    required property PlayerControlsModel controls
    width: 200
    height: 310

    HoverHandler { onPointChanged: root.controls.onHoverPanel() }

    Column {
        anchors.fill: parent
        anchors.margins: 10

        PlayerPanelHeader {
            icon: "speedometer"
            text: "قويۇش سۈرئىتى"
            textSize: 12
            height: 22
        }
        Rectangle { width: parent.width; height: 1; color: Theme.divider }

        Repeater {
            model: root.controls.speedLabels
            delegate: Item {
                id: row
                required property int index
                required property string modelData
                readonly property bool current: index === root.controls.speedIndex
                objectName: "playerSpeed_" + modelData
                width: parent.width
                height: 40

                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    // Mirrored with the page: from the right edge.
                    anchors.left: parent.left
                    anchors.leftMargin: 6
                    spacing: 10
                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "check"
                        size: 18
                        color: Theme.accent
                        opacity: row.current ? 1 : 0
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.modelData
                        color: row.current ? Theme.accent : "white"
                        font.family: Theme.fontFigures
                        font.pixelSize: Theme.textLarge
                    }
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: Theme.hairline
                }
                HoverHandler { cursorShape: Qt.PointingHandCursor }
                TapHandler { gesturePolicy: TapHandler.ReleaseWithinBounds; onTapped: root.controls.onSpeedPicked(row.index) }
            }
        }
    }
}
