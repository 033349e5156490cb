import QtQuick
import Tamrix.UiKit

// The actor and studio pages' top line, 30 below the top: the back arrow at the left, the
// page's title (20 point) at the right.
Item {
    id: root
    property string title
    property string fontFamily: Theme.fontTitle
    height: 50
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    MouseArea {
        id: back
        objectName: "pageBack"
        anchors.left: parent.left
        anchors.leftMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        width: 40
        height: 40
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: AppRoter.pop()
        Icon {
            anchors.centerIn: parent
            name: "arrow-left"
            size: 24
            color: back.containsMouse ? Theme.textHover : "white"
        }
    }
    Text {
        objectName: "pageTitle"
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        text: root.title
        color: "white"
        font.family: root.fontFamily
        font.pointSize: 20
    }
}
