import QtQuick
import Tamrix.Player

Window {
    id: root

    required property url source

    width: 640
    height: 360
    visible: true
    color: "#15161a"
    title: "player_demo"

    // Beneath the video: seen until the first frame arrives.
    Text {
        anchors.centerIn: parent
        text: "Loading…"
        color: "#8a8a90"
        font.pixelSize: 20
    }

    DiyPlayer {
        id: player
        url: root.source
    }

    // Drawn over the video.
    Rectangle {
        x: 16
        y: 16
        width: 64
        height: 32
        radius: 6
        color: "#ffcc00"
        Text {
            anchors.centerIn: parent
            text: "HD"
            font.bold: true
        }
    }
    Rectangle {
        anchors {
            left: parent.left
            right: parent.right
            bottom: parent.bottom
        }
        height: 56
        color: "#b0000000"
        Text {
            anchors.centerIn: parent
            color: "white"
            font.pixelSize: 18
            text: "TamrixTV · " + ["contain", "fill", "cover"][player.fit] + " · click to change"
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: player.fitChannel.push((player.fit + 1) % 3)
    }
}
