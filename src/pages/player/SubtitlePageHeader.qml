import QtQuick
import Tamrix.Ui

// A subtitle panel page's header: its icon and title at the right; a back button at the
// left when the page has a way back.
Item {
    id: root
    property string icon
    property string title
    property bool back: true
    signal backClicked()

    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true
    width: parent ? parent.width : 300
    height: 36

    PlayerIconButton {
        objectName: "subtitleBack"
        visible: root.back
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: 32
        height: 32
        icon: "chevron-left"
        iconSize: 22
        onClicked: root.backClicked()
    }
    PlayerPanelHeader {
        anchors.right: parent.right
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        layoutDirection: Qt.RightToLeft
        icon: root.icon
        text: root.title
        textSize: 15
    }
}
