import QtQuick

// The dark, see-through panel the player's controls sit on. It keeps the clicks that land
// on it from reaching the picture below (where a click shows or hides the bar).
Rectangle {
    radius: 10
    color: Qt.rgba(0.08, 0.08, 0.09, 0.72)
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.08)

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
    }
}
