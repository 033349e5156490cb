import QtQuick
import Tamrix.UiKit

// The drop that follows a pull down at the top of a list; green once letting go reloads.
Rectangle {
    id: root
    // The list being pulled: reads its pullDown, pullThreshold and refreshArmed.
    property Item flick
    parent: flick
    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
    y: 8
    z: 2
    visible: flick && flick.pullDown > 2
    width: 32
    height: 32
    radius: 16
    opacity: flick ? Math.min(1, flick.pullDown / flick.pullThreshold) : 0
    color: flick && flick.refreshArmed ? Theme.accent : Theme.pullIdle
    Icon {
        anchors.centerIn: parent
        name: "refresh"
        size: 20
        color: "white"
        rotation: root.flick ? Math.min(360, root.flick.pullDown * 4) : 0
    }
}
