import QtQuick
import Tamrix.UiKit

// The load-more footer of the pull-to-refresh lists: always shown, 60 high, the icon to the
// left of the text. A finished load keeps its look for 300 ms before the footer goes idle.
Item {
    id: root
    // "idle", "ready" (pulled far enough), "loading", "noMore" or "failed".
    property string loadState: "idle"
    // A click on the failed footer.
    signal retry()

    readonly property var texts: ({
        "idle": "ئۈستىگە سېرىپ يۈكلەڭ",
        "ready": "قويۋەتسىڭىز يۈكلەيدۇ",
        "loading": "يۈكلەۋاتىدۇ....",
        "noMore": "مۇشۇنچىلىك بوسا بولا",
        "failed": "مەغلۇپ بولدى، چىكىپ قايتا يۈكلەڭ"
    })
    readonly property var icons: ({ "idle": "arrow-up", "ready": "refresh", "failed": "alert-circle" })

    // What is drawn; lags behind loadState while a finished load is shown.
    property string shownState: loadState
    readonly property string text: texts[shownState] !== undefined ? texts[shownState] : ""

    implicitHeight: 60
    implicitWidth: 300

    onLoadStateChanged: {
        if (shownState === "loading" && loadState !== "loading" && loadState !== "failed") {
            hold.restart()
            return
        }
        hold.stop()
        shownState = loadState
    }

    Timer {
        id: hold
        interval: 300
        onTriggered: root.shownState = root.loadState
    }

    // Physical order: icon on the left, text on the right, on every screen.
    Row {
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true
        anchors.centerIn: parent
        spacing: 15

        Item {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.shownState !== "noMore"
            width: root.shownState === "loading" ? 40 : 20
            height: width

            Icon {
                anchors.centerIn: parent
                visible: root.shownState !== "loading"
                name: root.icons[root.shownState] !== undefined ? root.icons[root.shownState] : ""
                size: 20
                color: Theme.textMuted
            }
            DiyLoading {
                anchors.centerIn: parent
                visible: root.shownState === "loading"
                width: 40
                height: 40
            }
        }

        Text {
            objectName: "refFooterText"
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            color: Theme.textMuted
            font.family: Theme.fontBody
            font.pixelSize: Theme.textBody
        }
    }

    MouseArea {
        anchors.fill: parent
        enabled: root.shownState === "failed"
        cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: root.retry()
    }
}
