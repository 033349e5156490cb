import QtQuick
import Tamrix.Ui

// One row of the subtitle panel: icon and title at the reading start (right), the value
// with a back chevron at the other end. A click anywhere runs the row's action.
Item {
    id: root
    property string icon
    property string title
    property string value
    property color titleColor: "white"
    property bool chevron: true
    signal clicked()

    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true
    implicitHeight: 44
    width: parent ? parent.width : 300

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: hover.hovered ? Theme.hover : "transparent"
    }
    Row {
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        visible: root.chevron
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron-left"
            size: 18
            color: Theme.textSecondary
        }
        Text {
            objectName: "settingValue"
            anchors.verticalCenter: parent.verticalCenter
            text: root.value
            color: Theme.textSecondary
            font.family: Theme.fontBody
            font.pixelSize: Theme.textSmall
            width: Math.min(implicitWidth, 130)
            elide: Text.ElideRight
        }
    }
    Row {
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10
        layoutDirection: Qt.RightToLeft
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: root.icon
            size: 20
            color: root.titleColor
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            color: root.titleColor
            font.family: Theme.fontBody
            font.pixelSize: Theme.textBody
        }
    }
    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
    TapHandler { gesturePolicy: TapHandler.ReleaseWithinBounds; onTapped: root.clicked() }
}
