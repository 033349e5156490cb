import QtQuick
import Tamrix.UiKit

// Title bar of the secondary pages: back at the left, the title at the right, and an
// optional centre view laid over the bar.
WindowBarContiner {
    id: root
    property string title
    property Component centerView: null

    implicitHeight: 80
    // Left and right are meant as seen, whatever the page's reading direction.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    Item {
        anchors.fill: parent

        MouseArea {
            id: back
            objectName: "barBack"
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            height: 40
            cursorShape: Qt.PointingHandCursor
            onClicked: AppRoter.pop()
            Icon {
                anchors.centerIn: parent
                name: "chevron-left"
                size: 20
                color: back.containsMouse ? Theme.textHover : "white"
            }
        }

        Text {
            objectName: "barTitle"
            anchors.right: parent.right
            anchors.rightMargin: 30
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            color: "white"
            font.pixelSize: Theme.textHeading
        }

        Loader {
            anchors.fill: parent
            active: root.centerView !== null
            sourceComponent: root.centerView
        }
    }
}
