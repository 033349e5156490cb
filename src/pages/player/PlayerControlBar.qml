import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamrix.Ui

// The control bar. Laid out left to right in the right-to-left page: transport controls
// show the direction of the tape, not of reading, so back is on the left and the timeline
// grows to the right.
FrostedPanel {
    id: root
    required property PlayerControlsModel controls
    required property MoviePlayerV3Model page
    property bool hasSubtitles: false
    signal subtitleClicked()

    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true
    implicitHeight: 56

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        spacing: 4

        PlayerIconButton {
            objectName: "playerBackward"
            icon: "rewind"
            onClicked: root.controls.goBackward()
        }
        PlayerIconButton {
            objectName: "playerPlayPause"
            icon: root.controls.isPlaying ? "pause" : "play"
            iconSize: 30
            onClicked: root.controls.onPlayPauseButton()
        }
        PlayerIconButton {
            objectName: "playerForward"
            icon: "fast-forward"
            onClicked: root.controls.goForward()
        }
        Item { implicitWidth: 10 - 4 }
        Text {
            objectName: "playerPosition"
            text: root.controls.positionText
            color: "white"
            font.family: Theme.fontFigures
            font.pixelSize: Theme.textBody
        }
        Slider {
            id: timeline
            objectName: "playerTimeline"
            Layout.fillWidth: true
            focusPolicy: Qt.NoFocus
            from: 0
            to: Math.max(root.controls.sliderMaximum, 0)
            value: root.controls.sliderValue
            onPressedChanged: pressed ? root.controls.onSliderValueChangeStart()
                                      : root.controls.onSliderValueChangeEnd(value)
            onMoved: root.controls.onSliderValueChange(value)
            readonly property bool big: hovered || pressed

            background: Rectangle {
                x: timeline.leftPadding
                y: timeline.topPadding + (timeline.availableHeight - height) / 2
                width: timeline.availableWidth
                height: timeline.big ? 6 : 3
                radius: height / 2
                color: Theme.sliderTrack
                Behavior on height { NumberAnimation { duration: 120 } }
                Rectangle {
                    width: timeline.visualPosition * parent.width
                    height: parent.height
                    radius: parent.radius
                    color: Theme.accent
                }
            }
            handle: Rectangle {
                property real d: timeline.big ? 16 : 10
                x: timeline.leftPadding + timeline.visualPosition * (timeline.availableWidth - width)
                y: timeline.topPadding + (timeline.availableHeight - height) / 2
                width: d
                height: d
                radius: d / 2
                color: "white"
                Behavior on d { NumberAnimation { duration: 120 } }
            }
        }
        Text {
            objectName: "playerDuration"
            text: root.controls.durationText
            color: "white"
            font.family: Theme.fontFigures
            font.pixelSize: Theme.textBody
        }
        PlayerIconButton {
            objectName: "playerSpeedButton"
            icon: "speedometer"
            onClicked: root.controls.onSpeedButton()
        }
        Item { implicitWidth: 8 - 4 }
        PlayerIconButton {
            objectName: "playerVolumeButton"
            icon: root.controls.volumeIcon
            onClicked: root.controls.onVolumeButton()
        }
        PlayerIconButton {
            objectName: "playerSubtitleButton"
            visible: root.hasSubtitles
            icon: "message-text-outline"
            onClicked: root.subtitleClicked()
        }
        Item {
            objectName: "playerQualityButton"
            implicitWidth: 60
            implicitHeight: 40
            Text {
                anchors.centerIn: parent
                text: root.page.curQualty
                color: qualityHover.hovered ? Theme.accent : "white"
                font.family: Theme.fontFigures
                font.pixelSize: Theme.textEmphasis
            }
            HoverHandler { id: qualityHover; cursorShape: Qt.PointingHandCursor }
            TapHandler { gesturePolicy: TapHandler.ReleaseWithinBounds; onTapped: root.controls.onShowQualtyList() }
        }
    }
}
