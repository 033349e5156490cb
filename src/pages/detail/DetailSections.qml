import QtQuick
import Tamrix.Ui

// Below the banner: for a title its episodes, actors, related titles and collection;
// for a collection one line of members per group.
Column {
    id: root
    required property MovieDetailPageModel detail
    signal allEpisodesClicked()

    // ---- a title

    Column {
        objectName: "episodeSection"
        width: root.width
        visible: root.detail.showsTitle && root.detail.showEpisodes

        DiyDevider {
            objectName: "episodeHeader"
            width: parent.width
            title: "قىسىم"
            showAll: true
            allAction: function() { root.allEpisodesClicked() }
            trailing: Component {
                Text {
                    objectName: "episodeSummary"
                    text: root.detail.episodeSummary
                    color: Theme.textMuted
                    font.pixelSize: Theme.textBody
                }
            }
        }
        DiySingleScroll {
            objectName: "episodeLine"
            width: parent.width
            height: 72
            model: root.detail.episodes
            delegate: EpisodeChip {
                required property var modelData
                label: modelData.label
                selected: modelData.index === root.detail.curKisim
                onClicked: root.detail.clickEpisode(modelData.index)
            }
        }
    }

    Column {
        objectName: "actorSection"
        width: root.width
        visible: root.detail.showsTitle && root.detail.actors.length > 0

        DiyDevider {
            width: parent.width
            title: "ئاكتيورلار"
        }
        HoverArrowLine {
            width: parent.width
            bandHeight: 216
            startAtRight: true
            model: root.detail.actors
            delegate: Item {
                required property var modelData
                width: 122
                height: 216
                Column {
                    x: 8
                    y: 8
                    width: 106
                    spacing: 10
                    NetImage {
                        width: 106
                        height: 160
                        src: modelData.icon
                        fit: Image.PreserveAspectCrop
                        radius: 6
                    }
                    Text {
                        objectName: "actorName"
                        width: 106
                        text: modelData.name
                        color: "white"
                        font.pixelSize: Theme.textCaption
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        horizontalAlignment: Text.AlignHCenter
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.detail.openActor(modelData)
                }
            }
        }
    }

    Column {
        objectName: "relatedSection"
        width: root.width
        visible: root.detail.showsTitle && root.detail.related.length > 0

        DiyDevider {
            width: parent.width
            title: "تەۋسىيە"
        }
        HoverArrowLine {
            width: parent.width
            bandHeight: 310
            startAtRight: true
            model: root.detail.related
            delegate: cardCell
        }
    }

    Column {
        objectName: "collectionSection"
        width: root.width
        visible: root.detail.showsTitle && root.detail.collectionBanner !== ""

        DiyDevider {
            width: parent.width
            title: "توپلام"
        }
        Item {
            width: parent.width
            height: bannerImage.height
            NetImageView {
                id: bannerImage
                objectName: "collectionBanner"
                x: 30
                width: parent.width - 60
                // Fitted to the width: the height follows the picture once it is known.
                height: status === NetImageView.Ready && decodedSize.width > 0
                        ? width * decodedSize.height / decodedSize.width : width / 4
                source: root.detail.collectionBanner === "" ? "" : Utile.getHandleSrc(root.detail.collectionBanner)
                fillMode: Image.PreserveAspectFit
                radius: 8
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.detail.openCollection()
                }
            }
        }
    }

    // ---- a collection

    Repeater {
        model: root.detail.showsToplam ? root.detail.groups : []
        delegate: Column {
            required property var modelData
            objectName: "groupSection"
            width: root.width
            DiyDevider {
                width: parent.width
                title: modelData.title
            }
            HoverArrowLine {
                width: parent.width
                bandHeight: 310
                startAtRight: true
                model: modelData.items
                delegate: cardCell
            }
        }
    }

    Component {
        id: cardCell
        Item {
            required property var modelData
            width: 176
            height: card.implicitHeight + 16
            MovieItem3x2 {
                id: card
                x: 8
                y: 8
                movieId: modelData.id
                score: modelData.score
                vPos: modelData.v_pos
                name: modelData.name
                isToplam: modelData.is_toplam
                action: function() { root.detail.openEntry(modelData) }
            }
        }
    }
}
