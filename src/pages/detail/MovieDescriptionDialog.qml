import QtQuick
import QtQuick.Controls
import Tamrix.Ui

// The whole description, scrolling, with a cross at the top-right corner.
Dialog {
    id: root
    required property MovieDetailPageModel detail
    property string text

    modal: true
    parent: Overlay.overlay
    padding: 0
    topPadding: 0
    bottomPadding: 0
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    width: root.detail.dialogWidth(parent ? parent.width - 70 : 1000)
    height: Math.min(820, (parent ? parent.height - 40 : 820), body.implicitHeight + 80)

    background: Rectangle {
        radius: 10
        color: Theme.sheet
    }
    Overlay.modal: Rectangle {
        color: Theme.dim
    }

    contentItem: Item {
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true

        Flickable {
            id: flick
            anchors.fill: parent
            anchors.margins: 40
            contentHeight: body.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Text {
                id: body
                objectName: "descriptionFull"
                width: flick.width
                text: "    " + root.text
                color: "white"
                font.pixelSize: Theme.textEmphasis
                lineHeight: 1.7
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignJustify
            }
        }

        MouseArea {
            objectName: "descriptionClose"
            // The physical top-right corner.
            LayoutMirroring.enabled: false
            x: parent.width - width - 8
            y: 8
            width: 32
            height: 32
            cursorShape: Qt.PointingHandCursor
            onClicked: root.close()
            Icon { anchors.centerIn: parent; name: "close"; size: 20; color: "white" }
        }
    }
}
