import QtQuick
import QtQuick.Controls
import Tamrix.Ui

// The user centre: the member, customer service, the update check, sign-out and (where
// the configuration allows) account deletion. Right to left.
Rectangle {
    id: root
    objectName: "userCenter"
    signal finished(var result)
    property var dialogArgs
    readonly property alias controller: center

    implicitWidth: 400
    implicitHeight: 580
    color: Theme.dialog
    radius: 10
    clip: true
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    UserContinerModel {
        id: center
        // The account is gone and the centre now shows nobody: nothing is left to confirm.
        onAccountDeleted: deletePopover.close()
    }

    component PlainText: Text {
        color: "white"
        font.family: Theme.fontBody
        font.pixelSize: Theme.textEmphasis
    }

    // A full-width row: icon and title at the start (right), a chevron at the end.
    component MenuRow: Rectangle {
        id: row
        property alias title: rowTitle.text
        property alias icon: rowIcon.name
        property bool busy: false
        signal clicked
        width: parent ? parent.width : 0
        height: 50
        radius: 8
        color: rowArea.containsMouse ? Theme.fillRaised : Theme.fill
        Icon {
            id: rowIcon
            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            size: 22
            color: "white"
        }
        PlainText {
            id: rowTitle
            anchors.left: rowIcon.right
            anchors.leftMargin: 10
            anchors.verticalCenter: parent.verticalCenter
        }
        BusyIndicator {
            objectName: row.objectName + "Busy"
            anchors.right: chevron.left
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
            running: row.busy
            visible: row.busy
        }
        Icon {
            id: chevron
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron-left"
            size: 20
            color: Theme.textMuted
        }
        MouseArea {
            id: rowArea
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: row.clicked()
        }
    }

    // A full-width button with centred text.
    component WideButton: Rectangle {
        id: button
        property alias text: buttonLabel.text
        property color textColor: "white"
        signal clicked
        width: parent ? parent.width : 0
        height: 44
        radius: 8
        color: buttonArea.containsMouse ? Theme.fillRaised : Theme.fill
        PlainText {
            id: buttonLabel
            anchors.centerIn: parent
            color: button.textColor
        }
        MouseArea {
            id: buttonArea
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: button.clicked()
        }
    }

    DiyLoading {
        objectName: "userCenterLoading"
        anchors.centerIn: parent
        visible: center.loading
    }

    Column {
        id: body
        objectName: "userCenterBody"
        visible: !center.loading
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.topMargin: 30
        anchors.leftMargin: 30
        anchors.rightMargin: 30
        spacing: 12

        // The member's picture in a thin dark-yellow ring.
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 80
            height: 80
            radius: 40
            color: "transparent"
            border.width: 1
            border.color: Theme.vipRing
            NetImage {
                objectName: "userCenterAvatar"
                anchors.fill: parent
                anchors.margins: 3
                radius: 60
                fit: Image.PreserveAspectCrop
                src: center.avatar
                fallback: Component {
                    Image {
                        source: "qrc:/assets/images/user_center.png"
                        sourceSize: Qt.size(80, 80)
                        fillMode: Image.PreserveAspectFit
                    }
                }
            }
        }
        PlainText {
            objectName: "userCenterName"
            width: parent.width
            text: center.nameText
            opacity: 0.7
            font.pixelSize: Theme.textTitle
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
        }
        PlainText {
            objectName: "userCenterStatus"
            width: parent.width
            text: center.statusText
            color: Theme.textStatus
            font.pixelSize: Theme.textLabel
            horizontalAlignment: Text.AlignHCenter
        }
        Item { width: 1; height: 4 }
        MenuRow {
            objectName: "customerServiceRow"
            title: "مۇلازىمەتچى"
            icon: "comment-processing-outline"
            onClicked: center.showContentDialog()
        }
        MenuRow {
            objectName: "updateRow"
            title: "نەشىر يېڭىلاش"
            icon: "application"
            busy: center.checkingUpdate
            onClicked: center.checkUpdate()
        }
        WideButton {
            objectName: "signInButton"
            visible: !center.hasId
            text: "كىرىش"
            onClicked: center.showLoginDialog()
        }
        WideButton {
            id: signOutButton
            objectName: "signOutButton"
            visible: center.hasId
            text: "چىكىنىمەن"
            textColor: Theme.danger
            onClicked: signOutPopover.open()

            ConfirmPopover {
                id: signOutPopover
                objectName: "signOut"
                width: 220
                height: 130
                text: "راستىنلا چېكىنەمسىز؟"
                confirmText: "چېكىنىمەن"
                onConfirmed: center.signOut()
            }
        }
        WideButton {
            objectName: "deleteButton"
            visible: center.canDelete
            text: "ئاكونتنى ئۆچۈرىمەن"
            textColor: Theme.danger
            onClicked: deletePopover.open()

            ConfirmPopover {
                id: deletePopover
                objectName: "deleteAccount"
                width: 250
                height: 150
                buttonSpacing: 30
                closeOnConfirm: false
                confirmEnabled: !center.deleting
                text: "ئاكونتنى ئۆچۈرگەندىن كېيىن قايتۇرۇپ كەلگىلى بولمايدۇ قوشۇلامسىز؟"
                confirmText: "قوشۇلىمەن"
                onConfirmed: center.deleteAccount()
            }
        }
    }

    Column {
        visible: !center.loading
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 20
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 4
        PlainText {
            objectName: "uidText"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: center.hasId
            text: center.uidText
            color: Theme.textMuted
            font.pixelSize: Theme.textSmall
        }
        PlainText {
            objectName: "versionText"
            anchors.horizontalCenter: parent.horizontalCenter
            text: center.versionText
            color: Theme.textMuted
            font.pixelSize: Theme.textSmall
        }
    }

    // Signed out, the lower part is one big sign-in prompt.
    MouseArea {
        objectName: "signInArea"
        visible: !center.hasUser
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: 400
        height: 500
        cursorShape: Qt.PointingHandCursor
        onClicked: center.showLoginDialog()
    }

    MouseArea {
        objectName: "userCenterClose"
        // The physical top-right corner, above the sign-in area.
        LayoutMirroring.enabled: false
        x: parent.width - width - 5
        y: 10
        width: 32
        height: 32
        cursorShape: Qt.PointingHandCursor
        onClicked: root.finished(null)
        Icon { anchors.centerIn: parent; name: "close"; size: 20; color: "white" }
    }
}
