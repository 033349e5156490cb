import QtQuick
import Tamrix.Ui

// The row of tabs under the actor's header, starting at the right: each 90 wide with its
// title, the count set smaller and higher, and a short bar under the selected one.
ListView {
    id: root
    property var tabs: []
    property int selected: 0
    property string fontFamily: Theme.fontTitle
    signal tabClicked(int index)

    height: 60
    orientation: ListView.Horizontal
    layoutDirection: Qt.RightToLeft
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    model: root.tabs

    delegate: Item {
        id: tab
        required property var modelData
        required property int index
        readonly property bool chosen: index === root.selected
        readonly property bool lit: chosen || mouse.containsMouse
        objectName: "actorTab"
        width: 90
        height: root.height

        Row {
            anchors.centerIn: parent
            anchors.verticalCenterOffset: -4
            layoutDirection: Qt.RightToLeft
            spacing: 4
            Text {
                objectName: "tabTitle"
                text: tab.modelData.title
                color: tab.lit ? "white" : Theme.textSecondary
                font.family: root.fontFamily
                font.pointSize: mouse.containsMouse ? 15 : 14
            }
            Text {
                objectName: "tabCount"
                visible: text !== ""
                text: tab.modelData.count
                color: tab.lit ? "white" : Theme.textSecondary
                font.family: root.fontFamily
                font.pointSize: mouse.containsMouse ? 12 : 10
                // Set higher than the title.
                y: -4
            }
        }
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 8
            width: 20
            height: 2.5
            radius: 1.25
            color: "white"
            visible: tab.chosen
        }
        MouseArea {
            id: mouse
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: root.tabClicked(tab.index)
        }
    }
}
