import QtQuick
import Tamrix.Ui
import Tamrix.Player

// A video banner: the selected title's wide picture, its title art, the name with a play
// button, and a strip of thumbnails. A thumbnail click selects that title and plays its
// preview, muted, in a round fade at the right. Laid out by physical sides.
Item {
    id: root
    objectName: "videoBanner"
    // The row's id (undefined when it has none) and its entries (a FeedEntriesModel).
    property var rowId
    property var entries: null
    property real bannerHeight: 500

    // Selected entry; -1 when the row has none.
    property int selectedIndex: -1
    readonly property var selected: selectedIndex >= 0 && entries ? entries.get(selectedIndex) : ({})
    property string previewUrl: ""

    width: 600
    height: bannerHeight
    clip: true

    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    Component.onCompleted: selectedIndex = BannerMemory.selectFor(rowId, entries ? entries.count : 0)

    function choose(index) {
        selectedIndex = index
        BannerMemory.chooseIndex(index)
        const entry = entries.get(index)
        updatePlayer(entry.preview !== undefined ? entry.preview : "")
    }

    // A new preview player for `src`; the previous one goes away with its view.
    function updatePlayer(src) {
        previewLoader.active = false
        previewLoader.source = ""
        previewUrl = src
        if (previewUrl === "")
            return
        previewLoader.active = true
        // The software renderer (offscreen) has no shader effects: show it unmasked there.
        if (GraphicsInfo.api === GraphicsInfo.Software)
            previewLoader.sourceComponent = plainPreview
        else
            previewLoader.setSource("MaskedPreview.qml", { previewUrl: previewUrl })
    }

    // 1. Background, mirrored.
    NetImage {
        objectName: "bannerBackground"
        anchors.fill: parent
        src: root.selected.background !== undefined ? root.selected.background : ""
        fit: Image.PreserveAspectCrop
        mirror: true
    }

    // 2. Preview, only after a click on a thumbnail with a video.
    Item {
        id: previewBox
        objectName: "bannerPreview"
        anchors.right: parent.right
        width: 400 * ScreenScale.factor
        height: parent.height
        visible: root.previewUrl !== ""

        Loader {
            id: previewLoader
            anchors.fill: parent
            active: false
        }
    }

    Component {
        id: plainPreview
        Item {
            scale: 1.4
            DiyPlayer {
                objectName: "previewPlayer"
                scale: 1.2
                url: Utile.getHandleSrc(root.previewUrl)
                Component.onCompleted: controller.setVolume(0)
            }
        }
    }

    // 3. Title art: 140 high, cover-fitted against the right, 30 from both sides, 180 above the foot.
    Item {
        id: titleArt
        x: 30
        y: root.height - 180 - height
        width: root.width - 60
        height: 140
        clip: true

        NetImageView {
            id: art
            objectName: "bannerTitleArt"
            readonly property string path: root.selected.textPng !== undefined ? root.selected.textPng : ""
            readonly property real aspect: status === NetImageView.Ready && decodedSize.height > 0
                                           ? decodedSize.width / decodedSize.height
                                           : titleArt.width / titleArt.height
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(titleArt.width, titleArt.height * aspect)
            height: Math.max(titleArt.height, titleArt.width / aspect)
            source: path === "" ? "" : Utile.getHandleSrc(path)
            fillMode: Image.PreserveAspectCrop
        }
    }

    // 4. Bottom band: the shade at its foot, then the thumbnails and the info block.
    Item {
        id: band
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 200

        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 100
            gradient: Gradient {
                GradientStop { position: 0.0; color: "transparent" }
                GradientStop { position: 0.25; color: Theme.bannerShade }
                GradientStop { position: 0.5; color: "black" }
                GradientStop { position: 1.0; color: "black" }
            }
        }

        // Left to right: strip, 30 of gap, info block.
        ListView {
            id: strip
            objectName: "thumbnailStrip"
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            width: Math.max(0, parent.width - 30 - info.width)
            // Room above the thumbnails for their growth.
            height: 230
            orientation: ListView.Horizontal
            layoutDirection: Qt.RightToLeft
            leftMargin: 30
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: root.entries

            delegate: Item {
                id: thumbSlot
                required property int index
                required property string picture
                required property string textPng
                width: 120
                height: strip.height

                BannerThumbnail {
                    anchors.bottom: parent.bottom
                    picture: thumbSlot.picture
                    textPng: thumbSlot.textPng
                    onClicked: root.choose(thumbSlot.index)
                }
            }
        }

        Item {
            id: info
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            width: 400
            height: 200

            Column {
                anchors.centerIn: parent
                spacing: 14

                Text {
                    objectName: "bannerName"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(implicitWidth, info.width - 20)
                    text: root.selected.name !== undefined ? root.selected.name : ""
                    color: "white"
                    font.family: Theme.fontTitle
                    font.pixelSize: Theme.textEmphasis
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignHCenter

                    // Under the name (negative z), spilling its blur past every side.
                    TextShadow {
                        z: -1
                        x: -radius
                        y: -radius
                        width: parent.width + 2 * radius
                        height: parent.height + 2 * radius
                        radius: 4
                        color: "black"
                        text: parent.text
                        font: parent.font
                        textWidth: parent.width
                    }
                }

                Rectangle {
                    objectName: "playButton"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: playRow.implicitWidth + 32
                    height: 36
                    radius: 6
                    color: playArea.containsMouse ? Theme.textPlayHover : "white"

                    // Right to left: the icon first, at the right.
                    Row {
                        id: playRow
                        anchors.centerIn: parent
                        layoutDirection: Qt.RightToLeft
                        spacing: 6
                        Icon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "play"
                            size: 20
                            color: "black"
                        }
                        Text {
                            objectName: "playText"
                            anchors.verticalCenter: parent.verticalCenter
                            text: "قويىمەن"
                            color: "black"
                            font.family: Theme.fontTitle
                            font.pixelSize: Theme.textBody
                        }
                    }

                    MouseArea {
                        id: playArea
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: AppRoter.showMovieDetail(root.selected.detailId !== undefined
                                                            ? root.selected.detailId : 0)
                    }
                }
            }
        }
    }
}
