import QtQuick
import Tamrix.Ui

// One track on the language page: its label, and a red minus to stop showing it or a
// green plus to show it in the slot being edited.
Item {
    id: root
    required property var modelData
    signal toggled(var id, bool selected)
    objectName: "subtitleLang_" + modelData.id

    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true
    width: parent ? parent.width : 300
    height: 48

    Text {
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        text: root.modelData.label
        color: "white"
        font.family: Theme.fontBody
        font.pixelSize: Theme.textLabel
    }
    Rectangle {
        objectName: root.modelData.selected ? "subtitleMinus" : "subtitlePlus"
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        width: 26
        height: 26
        radius: 13
        color: root.modelData.selected ? Theme.danger : Theme.success
        Icon {
            anchors.centerIn: parent
            name: root.modelData.selected ? "minus" : "plus"
            size: 18
            color: "white"
        }
        HoverHandler { cursorShape: Qt.PointingHandCursor }
        TapHandler {
            gesturePolicy: TapHandler.ReleaseWithinBounds
            onTapped: root.toggled(root.modelData.id, root.modelData.selected)
        }
    }
}
