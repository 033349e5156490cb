import QtQuick
import Tamrix.Ui

// A round button with one icon of the player's controls; lights up under the mouse.
Item {
    id: root
    property string icon
    property real iconSize: 24
    property real iconRotation: 0
    property color color: "white"
    signal clicked()

    implicitWidth: 40
    implicitHeight: 40

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: hover.hovered ? Theme.hoverStrong : "transparent"
    }
    Icon {
        anchors.centerIn: parent
        name: root.icon
        size: root.iconSize
        color: root.color
        rotation: root.iconRotation
    }
    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
    TapHandler { gesturePolicy: TapHandler.ReleaseWithinBounds; onTapped: root.clicked() }
}
