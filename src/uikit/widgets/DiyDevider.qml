import QtQuick
import Tamrix.UiKit

// Section header: gold bar, title, optional trailing view, and the "بارلىق" link at the far
// end. Follows the reading direction of the page around it.
Item {
    id: root
    property string title
    property Component trailing: null
    property bool showAll: false
    // Called by the link; null leaves the link inert.
    property var allAction: null

    implicitHeight: 70
    implicitWidth: 60 + lead.implicitWidth + (showAll ? allLink.implicitWidth + 10 : 0)

    Item {
        anchors.fill: parent
        anchors.topMargin: 10
        anchors.leftMargin: 30
        anchors.rightMargin: 30

        Row {
            id: lead
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter

            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 4
                height: 20
                radius: 4
                color: Theme.highlight
            }
            Item { width: 8; height: 1 }
            Text {
                objectName: "deviderTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: root.title
                color: "white"
                font.family: Theme.fontTitle
                font.pixelSize: Theme.textTitle
            }
            Item { width: 10; height: 1; visible: root.trailing !== null }
            Loader {
                anchors.verticalCenter: parent.verticalCenter
                active: root.trailing !== null
                sourceComponent: root.trailing
            }
        }

        MouseArea {
            id: allLink
            objectName: "deviderAll"
            visible: root.showAll
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: allRow.implicitWidth + 8
            implicitHeight: 30
            width: implicitWidth
            height: implicitHeight
            cursorShape: Qt.PointingHandCursor
            onClicked: {
                if (typeof root.allAction === "function")
                    root.allAction()
            }

            Row {
                id: allRow
                anchors.centerIn: parent
                spacing: 2
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "بارلىق"
                    color: Theme.textSecondary
                    font.family: Theme.fontTitle
                    font.pixelSize: Theme.textSmall
                }
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron-right"
                    size: 18
                    color: Theme.textSecondary
                }
            }
        }
    }
}
