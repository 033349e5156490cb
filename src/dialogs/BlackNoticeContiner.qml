import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamrix.Ui

// The notice a blocked user sees. It cannot be dismissed: its one button quits.
Rectangle {
    id: root
    objectName: "blackNotice"
    property var dialogArgs: ({})
    signal finished(var result)

    implicitWidth: 700
    implicitHeight: 560
    radius: 14
    color: Theme.sheet
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    BlackNoticeModel {
        id: notice
        data: root.dialogArgs && root.dialogArgs.data ? root.dialogArgs.data : ({})
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.bottomMargin: 20 + 90
        spacing: 0

        Text {
            objectName: "blackNoticeTitle"
            Layout.fillWidth: true
            Layout.topMargin: 50
            Layout.bottomMargin: 50
            Layout.leftMargin: 30
            Layout.rightMargin: 30
            text: notice.title
            color: "white"
            font.family: Theme.fontTitle
            font.bold: true
            font.pixelSize: Theme.textHeading
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
        Item { Layout.fillHeight: true }
        NetImage {
            objectName: "blackNoticeIcon"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredHeight: 140
            Layout.preferredWidth: 140
            src: notice.icon
            fit: Image.PreserveAspectCrop
        }
        Item { Layout.fillHeight: true }
        Text {
            objectName: "blackNoticeReason"
            Layout.fillWidth: true
            Layout.margins: 40
            text: notice.reason
            color: "white"
            font.pixelSize: Theme.textEmphasis
            lineHeight: 1.7
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignJustify
        }
        Item { Layout.fillHeight: true }
    }

    Item {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 20
        height: 90

        Rectangle {
            id: exitButton
            objectName: "blackNoticeButton"
            anchors.centerIn: parent
            width: Math.max(200, label.implicitWidth + 60)
            height: 50
            radius: 10
            color: exitArea.containsMouse ? Qt.lighter(Theme.accent, 1.1) : Theme.accent
            Text {
                id: label
                anchors.centerIn: parent
                text: notice.btnText
                color: "white"
                font.family: Theme.fontBody
                font.pixelSize: Theme.textTitle
            }
            MouseArea {
                id: exitArea
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: notice.quitApp()
            }
        }
    }
}
