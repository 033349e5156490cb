import QtQuick
import Tamrix.Ui

// The qualities of the episode: its name at one end, the quality at the other; the one
// playing is green.
FrostedPanel {
    id: root
    required property PlayerControlsModel controls
    required property MoviePlayerV3Model page
    width: 260
    height: column.implicitHeight + 20

    Column {
        id: column
        anchors.fill: parent
        anchors.margins: 10

        PlayerPanelHeader {
            icon: "filmstrip"
            text: "سۈزۈكلۈكى"
            height: 28
        }
        Repeater {
            model: root.page.urlInfo
            delegate: Column {
                id: entry
                required property var modelData
                readonly property color tint: modelData.current ? Theme.accent : "white"
                width: 240

                Rectangle { width: parent.width; height: 1; color: Theme.divider }
                Item {
                    objectName: "playerQuality_" + entry.modelData.quality
                    width: parent.width
                    height: 50
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        // Mirrored with the page: the name on the right, the quality on the left.
                        anchors.left: parent.left
                        anchors.leftMargin: 6
                        text: entry.modelData.name
                        color: entry.tint
                        font.family: Theme.fontBody
                        font.pixelSize: Theme.textLabel
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        anchors.right: parent.right
                        anchors.rightMargin: 6
                        text: entry.modelData.quality
                        color: entry.tint
                        font.family: Theme.fontFigures
                        font.pixelSize: Theme.textEmphasis
                    }
                    HoverHandler { cursorShape: Qt.PointingHandCursor }
                    TapHandler { gesturePolicy: TapHandler.ReleaseWithinBounds; onTapped: root.controls.onQualtyPicked(entry.modelData.quality) }
                }
            }
        }
    }
}
