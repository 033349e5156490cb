import QtQuick
import Tamrix.Ui

// The captcha dialog the sign-in dialog opens before it sends an SMS code. The puzzle
// posts the accepted answer on the event bus itself; this closes with "ok" after it.
// As tall as the puzzle's panel (350), so nothing of it is cut off.
Item {
    id: root
    objectName: "smsCaptchaContiner"

    property var dialogArgs
    signal finished(var result)

    implicitWidth: page.implicitWidth
    implicitHeight: page.implicitHeight
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    BlockPuzzleCaptchaPage {
        id: page
        // A small dialog: room for the 310-wide picture with a margin either side.
        availableWidth: 380
        width: implicitWidth
        height: implicitHeight
        onCloseRequested: root.finished("ok")
    }

    Item {
        objectName: "captchaClose"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: 15
        anchors.rightMargin: 15
        width: 20
        height: 20

        Icon {
            anchors.fill: parent
            name: "close"
            size: 20
            color: "white"
        }
        MouseArea {
            anchors.fill: parent
            anchors.margins: -6
            cursorShape: Qt.PointingHandCursor
            onClicked: root.finished(null)
        }
    }
}
