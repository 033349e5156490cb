import QtQuick
import Qt5Compat.GraphicalEffects
import Tamrix.Ui
import Tamrix.Player

// The banner's muted preview in a round fade. A file of its own, loaded by address on the
// first click, so the graphical effects stay out of the start-up.
Item {
    property string previewUrl: ""
    scale: 1.4

    Item {
        id: playerBox
        anchors.fill: parent
        visible: false
        DiyPlayer {
            objectName: "previewPlayer"
            scale: 1.2
            url: Utile.getHandleSrc(previewUrl)
            Component.onCompleted: controller.setVolume(0)
        }
    }
    RadialGradient {
        id: fade
        anchors.fill: parent
        visible: false
        horizontalRadius: 0.4 * Math.min(width, height)
        verticalRadius: horizontalRadius
        gradient: Gradient {
            GradientStop { position: 0.0; color: "white" }
            GradientStop { position: 0.1; color: "white" }
            GradientStop { position: 0.3; color: "white" }
            GradientStop { position: 0.5; color: "white" }
            GradientStop { position: 1.0; color: "transparent" }
        }
    }
    OpacityMask {
        anchors.fill: parent
        source: playerBox
        maskSource: fade
    }
}
