import QtQuick
import Tamrix.Ui

// The dark, see-through panel the player's controls sit on. It keeps the clicks that land
// on it from reaching the picture below (where a click shows or hides the bar).
Rectangle {
    radius: 10
    color: Theme.frosted
    border.width: 1
    border.color: Theme.hairline

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
    }
}
