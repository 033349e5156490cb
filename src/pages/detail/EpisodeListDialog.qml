import QtQuick
import QtQuick.Controls
import Tamrix.Ui

// Every episode in wrapping rows from the right edge; a chip plays its episode.
Dialog {
    id: root
    required property MovieDetailPageModel detail

    modal: true
    parent: Overlay.overlay
    padding: 0
    topPadding: 0
    bottomPadding: 0
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    width: root.detail.dialogWidth(parent ? parent.width - 70 : 1000)
    height: Math.min(620, (parent ? parent.height - 40 : 620), chips.implicitHeight + 80)

    background: Rectangle {
        radius: 10
        color: Theme.sheet
    }
    Overlay.modal: Rectangle {
        color: Theme.dim
    }

    contentItem: Item {
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true

        Flickable {
            id: flick
            anchors.fill: parent
            anchors.margins: 40
            contentHeight: chips.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Flow {
                id: chips
                objectName: "episodeGrid"
                width: flick.width
                spacing: 0
                Repeater {
                    model: root.detail.episodes
                    delegate: EpisodeChip {
                        required property var modelData
                        label: modelData.label
                        selected: modelData.index === root.detail.curKisim
                        onClicked: {
                            root.detail.clickEpisode(modelData.index)
                            root.close()
                        }
                    }
                }
            }
        }

        MouseArea {
            objectName: "episodeDialogClose"
            LayoutMirroring.enabled: false
            x: parent.width - width - 8
            y: 8
            width: 32
            height: 32
            cursorShape: Qt.PointingHandCursor
            onClicked: root.close()
            Icon { anchors.centerIn: parent; name: "close"; size: 20; color: "white" }
        }
    }
}
