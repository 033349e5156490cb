import QtQuick
import Tamrix.UiKit

// The drop that follows a pull down at the top of a list; green once letting go reloads.
Rectangle {
    id: root
    // The list's FlickPaging: reads its pullDown, pullThreshold and refreshArmed.
    property Item paging
    // Grows with the pull instead of staying round.
    property bool stretches: false
    // The arrow turns as the list is pulled.
    property bool turns: true
    readonly property real pull: paging ? paging.pullDown : 0
    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
    y: 8
    width: 32
    height: stretches ? Math.max(32, Math.min(pull - 16, 32 + (pull - 48) * 0.4)) : 32
    radius: 16
    opacity: paging ? Math.min(1, pull / paging.pullThreshold) : 0
    color: paging && paging.refreshArmed ? Theme.accent : Theme.pullIdle
    Icon {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 6
        name: "refresh"
        size: 20
        color: "white"
        rotation: root.turns ? Math.min(360, root.pull * 4) : 0
    }
}
