import QtQuick
import Tamrix.UiKit

// The frame of one page: the body fills the whole area and the bar lies over its top,
// on a gradient from half-transparent black to clear.
Item {
    id: root
    property real barHeight: 30
    property Component bar: null
    default property alias content: body.data

    Item {
        id: body
        anchors.fill: parent
    }

    Rectangle {
        id: barArea
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: root.barHeight
        gradient: Gradient {
            GradientStop { position: 0.0; color: Theme.dim }
            GradientStop { position: 1.0; color: "transparent" }
        }
        Loader {
            anchors.fill: parent
            sourceComponent: root.bar
        }
    }
}
