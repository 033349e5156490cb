import QtQuick
import Tamrix.Ui

// The slider puzzle, laid out left to right whatever the page around it does: the picture
// with its loose piece, and below it the track whose knob moves the piece.
MaxScaleTextWidget {
    id: root
    objectName: "captchaPage"

    // The width the puzzle may take; the panel is 0.9 of it from 330 up.
    property real availableWidth: 380
    readonly property BlockPuzzleCaptchaModel model: captcha
    readonly property real panelWidth: captcha.panelWidth(availableWidth)

    signal succeeded(string verification, var answer)
    signal failed()
    signal closeRequested()

    implicitWidth: panelWidth
    implicitHeight: 350
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    BlockPuzzleCaptchaModel {
        id: captcha
        // The knob's range is measured in the picture as drawn.
        shownImageWidth: picture.width
        shownPieceWidth: piece.width
        onSucceeded: (verification, answer) => root.succeeded(verification, answer)
        onFailed: root.failed()
        onCloseRequested: root.closeRequested()
    }

    Rectangle {
        id: panel
        objectName: "captchaPanel"
        width: root.panelWidth
        height: 350
        color: Theme.captchaPanel
        radius: 10

        Item {
            id: topBar
            width: parent.width
            height: 50

            Text {
                objectName: "captchaTitle"
                anchors.centerIn: parent
                text: "  دەلىللەڭ"
                color: "white"
                font.family: Theme.fontBody
                font.pixelSize: Theme.textTitle * root.textScale
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: Theme.captchaWell
            }
        }

        // The picture is drawn at its own pixel width unless the panel is narrower.
        Item {
            id: picture
            objectName: "captchaPicture"
            readonly property real naturalWidth: captcha.sizeKnown ? captcha.imageWidth : 310
            readonly property real naturalHeight: captcha.sizeKnown ? captcha.imageHeight : 155
            x: Math.round((panel.width - width) / 2)
            y: topBar.height + 10
            width: Math.min(naturalWidth, panel.width)
            height: width * naturalHeight / naturalWidth
            clip: true

            Image {
                id: background
                objectName: "captchaBackground"
                anchors.fill: parent
                source: captcha.originalImage
                fillMode: Image.PreserveAspectFit
                smooth: true
            }

            DiyLoading {
                objectName: "captchaSpinner"
                anchors.centerIn: parent
                visible: background.status !== Image.Ready
            }

            Image {
                id: piece
                objectName: "captchaPiece"
                x: captcha.offset
                height: parent.height
                width: implicitHeight > 0 ? implicitWidth * height / implicitHeight : 0
                source: captcha.jigsawImage
                fillMode: Image.PreserveAspectFit
                smooth: true
                visible: background.status === Image.Ready
            }

            Rectangle {
                id: banner
                objectName: "captchaBanner"
                width: parent.width
                height: 40
                y: parent.height - height + captcha.bannerShift * height
                visible: captcha.resultShown
                color: captcha.resultColor

                Text {
                    objectName: "captchaBannerText"
                    anchors.fill: parent
                    anchors.leftMargin: 10
                    anchors.rightMargin: 10
                    // A right-to-left line even though it starts with figures.
                    text: "\u200F" + captcha.resultText
                    horizontalAlignment: Text.AlignRight
                    verticalAlignment: Text.AlignVCenter
                    color: "white"
                    font.family: Theme.fontBody
                    font.pixelSize: Theme.textEmphasis * root.textScale
                }
            }

            // Rounded corners in the panel's colour: the same under every scene-graph backend.
            Rectangle {
                anchors.fill: parent
                anchors.margins: -4
                radius: 14
                color: "transparent"
                border.width: 4
                border.color: panel.color
            }

            Item {
                objectName: "captchaRefresh"
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 4
                width: 30
                height: 30

                Icon {
                    anchors.fill: parent
                    name: "refresh"
                    size: 30
                    color: "white"
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: captcha.refresh()
                }
            }
        }

        Item {
            id: slider
            objectName: "captchaSlider"
            x: picture.x
            y: picture.y + picture.height + 10
            width: captcha.imageWidth
            height: 70
            visible: captcha.sizeKnown

            Rectangle {
                id: track
                objectName: "captchaTrack"
                y: (parent.height - height) / 2
                width: parent.width
                height: 60
                color: Theme.captchaTrack
                border.color: Theme.captchaHint
                border.width: 1
                radius: 8

                // Clear of the knob at rest (it is 60 wide), so no letter hides under it.
                Text {
                    objectName: "captchaHint"
                    x: 72
                    anchors.verticalCenter: parent.verticalCenter
                    text: "يانغا سېرىپ بوش ئورۇننى تولدۇرۇڭ"
                    color: Theme.textSecondary
                    font.family: Theme.fontBody
                    font.pixelSize: Theme.textBody * root.textScale
                }

                Rectangle {
                    objectName: "captchaFill"
                    y: 1
                    width: captcha.offset
                    height: 58
                    radius: 7
                    color: Theme.captchaKnobWell
                }

                Rectangle {
                    id: knob
                    objectName: "captchaKnob"
                    x: captcha.knobX
                    width: 60
                    height: 60
                    color: Theme.captchaPanel
                    border.color: Theme.divider
                    border.width: 1
                    radius: 8

                    Icon {
                        anchors.centerIn: parent
                        name: "arrow-right"
                        size: 30
                        color: Theme.captchaHint
                    }

                    // Only a drag counts: a press, or a press that stays put, does nothing.
                    MouseArea {
                        id: knobArea
                        objectName: "captchaKnobArea"
                        property real pressX: 0
                        property real pressTrackX: 0
                        property bool dragging: false
                        anchors.fill: parent
                        preventStealing: true
                        onPressed: (mouse) => {
                            pressX = mouse.x
                            pressTrackX = mapToItem(track, mouse.x, 0).x
                            dragging = false
                        }
                        onPositionChanged: (mouse) => {
                            const onTrack = mapToItem(track, mouse.x, 0).x
                            if (!dragging) {
                                if (Math.abs(onTrack - pressTrackX) < Qt.styleHints.startDragDistance)
                                    return
                                dragging = true
                                captcha.dragStart(pressX)
                            }
                            captcha.dragUpdate(onTrack)
                        }
                        onReleased: finish()
                        onCanceled: finish()
                        function finish() {
                            if (!dragging)
                                return
                            dragging = false
                            captcha.dragEnd()
                        }
                    }
                }
            }
        }
    }
}
