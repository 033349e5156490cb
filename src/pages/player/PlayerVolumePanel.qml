import QtQuick
import QtQuick.Controls
import Tamrix.Ui

// The volume, 0 at the bottom to 100 at the top.
FrostedPanel {
    id: root
    required property PlayerControlsModel controls
    width: 30
    height: 120

    Slider {
        id: slider
        objectName: "playerVolumeSlider"
        anchors.fill: parent
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        orientation: Qt.Vertical
        focusPolicy: Qt.NoFocus
        from: 0
        to: 100
        value: root.controls.volume
        onMoved: root.controls.onVolumeSlider(value)

        background: Rectangle {
            x: (slider.width - width) / 2
            y: slider.topPadding
            width: 4
            height: slider.availableHeight
            radius: 2
            color: Theme.sliderTrack
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: (1 - slider.visualPosition) * parent.height
                radius: 2
                color: Theme.accent
            }
        }
        handle: Rectangle {
            x: (slider.width - width) / 2
            y: slider.topPadding + slider.visualPosition * (slider.availableHeight - height)
            width: 12
            height: 12
            radius: 6
            color: "white"
        }
    }
}
