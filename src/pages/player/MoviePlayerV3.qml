import QtQuick
import Tamrix.Ui

// The player page, for now: black, with a way back.
Rectangle {
    id: root
    objectName: "playerPage"
    property string route
    color: "black"

    Rectangle {
        objectName: "playerBack"
        // Below the window buttons and the drag strip.
        x: 16
        y: 36
        width: 36
        height: 36
        radius: 18
        color: backHover.hovered ? "#33FFFFFF" : "transparent"
        Icon {
            anchors.centerIn: parent
            name: "arrow-left"
            size: 24
            color: "white"
        }
        HoverHandler { id: backHover }
        TapHandler { onTapped: AppRoter.pop() }
    }
}
