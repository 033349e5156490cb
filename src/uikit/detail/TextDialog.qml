import QtQuick
import QtQuick.Controls
import Tamrix.UiKit

// The full biography or description over the page: four spaces and the text, justified,
// right to left, with a cross at the upper right corner.
Popup {
    id: root
    property string text
    property int pointSize: 16
    property real lineHeight: 1.7
    property real minWidth: 500
    property real maxWidth: 1000
    property real maxHeight: 600
    property string fontFamily: Theme.fontTitle

    modal: true
    focus: true
    anchors.centerIn: Overlay.overlay
    width: Math.max(minWidth, Math.min(maxWidth, (parent ? parent.width : maxWidth) * 0.7))
    height: Math.min(maxHeight, body.implicitHeight + topPadding + bottomPadding)
    padding: 30
    topPadding: 44
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        color: Theme.panel
        radius: 10
    }

    contentItem: Flickable {
        clip: true
        contentWidth: width
        contentHeight: body.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        Text {
            id: body
            objectName: "dialogText"
            width: parent.width
            text: "    " + root.text
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignJustify
            LayoutMirroring.enabled: true
            textFormat: Text.PlainText
            lineHeight: root.lineHeight
            color: Theme.textDialogMuted
            style: Text.Raised
            styleColor: "black"
            font.family: root.fontFamily
            font.pointSize: root.pointSize
        }
    }

    MouseArea {
        objectName: "dialogClose"
        parent: root.background
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 8
        width: 32
        height: 32
        cursorShape: Qt.PointingHandCursor
        onClicked: root.close()
        Icon {
            anchors.centerIn: parent
            name: "close"
            size: 20
            color: "white"
        }
    }
}
