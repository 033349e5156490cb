import QtQuick

// A panel of the player that fades in while sliding in from one side, and leaves the same
// way. `fromX`/`fromY` is where it comes from, relative to where it rests.
Item {
    id: root
    property bool shown: false
    property real fromX: 0
    property real fromY: 0

    visible: opacity > 0
    opacity: shown ? 1 : 0
    transform: Translate {
        x: root.shown ? 0 : root.fromX
        y: root.shown ? 0 : root.fromY
        Behavior on x { NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }
        Behavior on y { NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }
    }
    Behavior on opacity { NumberAnimation { duration: 220 } }
}
