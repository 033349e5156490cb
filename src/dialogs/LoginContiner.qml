import QtQuick
import QtQuick.Controls
import Tamrix.Ui

// The sign-in dialog: QR, password and SMS modes over LoginContinerModel, right to left.
Rectangle {
    id: root
    signal finished(var result)
    property var dialogArgs
    readonly property alias controller: login

    readonly property color blue: Theme.loginBlue
    readonly property color blueHover: Theme.loginBlueHover

    implicitWidth: 400
    implicitHeight: 520
    color: Theme.dialog
    radius: 10
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    LoginContinerModel {
        id: login
        onSignedIn: root.finished("ok")
    }

    // One-line input: the placeholder in the body face, typed text in the Latin one.
    component InputBox: TextField {
        property real typedSpacing: 1
        height: 50
        color: "white"
        placeholderTextColor: Theme.placeholder
        font.family: text.length > 0 ? Theme.fontFiguresHalvetica : Theme.fontBody
        font.pixelSize: text.length > 0 ? Theme.textDisplay : Theme.textEmphasis
        font.letterSpacing: text.length > 0 ? typedSpacing : 0
        verticalAlignment: TextInput.AlignVCenter
        leftPadding: 14
        rightPadding: 14
        selectByMouse: true
        background: Rectangle {
            radius: 8
            color: Theme.fill
            border.width: 1
            border.color: parent.activeFocus ? root.blue : Theme.fillRaised
        }
    }

    // A full-width blue button, a shade lighter under the pointer.
    component BlueButton: Rectangle {
        id: button
        property alias text: label.text
        signal clicked
        height: 48
        radius: 8
        color: area.containsMouse && button.enabled ? root.blueHover : root.blue
        opacity: enabled ? 1 : 0.5
        Text {
            id: label
            anchors.centerIn: parent
            color: "white"
            font.family: Theme.fontBody
            font.pixelSize: Theme.textTitle
        }
        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: button.clicked()
        }
    }

    MouseArea {
        objectName: "loginClose"
        // The physical top-right corner.
        LayoutMirroring.enabled: false
        x: parent.width - width - 10
        y: 10
        width: 32
        height: 32
        cursorShape: Qt.PointingHandCursor
        onClicked: root.finished(null)
        Icon { anchors.centerIn: parent; name: "close"; size: 20; color: "white" }
    }

    Text {
        id: title
        objectName: "loginTitle"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 30
        text: "كىرىش"
        color: "white"
        font.family: Theme.fontBody
        font.pixelSize: 24
    }

    Row {
        id: modes
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: title.bottom
        anchors.topMargin: 50
        spacing: 8
        Repeater {
            model: ["ئۈندىدار", "مەخپىي نۇمۇر", "قىسقا ئۇچۇر"]
            delegate: Rectangle {
                required property int index
                required property string modelData
                readonly property bool current: login.mode === index
                objectName: "modeButton" + index
                width: modeText.implicitWidth + 32
                height: 36
                radius: 18
                color: current ? root.blue : "transparent"
                border.width: current ? 0 : 1
                border.color: Theme.fillRaised
                Text {
                    id: modeText
                    objectName: "modeText"
                    anchors.centerIn: parent
                    text: modelData
                    color: "white"
                    font.family: Theme.fontBody
                    font.pixelSize: Theme.textEmphasis
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: login.chooseMode(index)
                }
            }
        }
    }

    Item {
        id: body
        anchors.top: modes.bottom
        anchors.topMargin: 24
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 36
        anchors.rightMargin: 36
        anchors.bottomMargin: 24

        Column {
            objectName: "qrView"
            visible: login.mode === LoginContinerModel.QrMode
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 12
            Rectangle {
                objectName: "qrPanel"
                width: 280
                height: 280
                radius: 10
                color: Theme.qrPanel
                NetImage {
                    objectName: "qrImage"
                    anchors.fill: parent
                    padding: 10
                    radius: 10
                    fit: Image.PreserveAspectFit
                    src: login.qrImageUrl
                }
            }
            Text {
                objectName: "qrHint"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "ئۈندىداردا سىكانېرلاڭ"
                color: Theme.textDialogMuted
                font.family: Theme.fontBody
                font.pixelSize: Theme.textEmphasis
            }
        }

        Column {
            objectName: "passwordView"
            visible: login.mode === LoginContinerModel.PasswordMode
            width: parent.width
            spacing: 16
            InputBox {
                objectName: "passwordPhone"
                width: parent.width
                placeholderText: "تېلىفۇن نۇمۇرىڭىزنى كىرگۈزۈڭ"
                typedSpacing: 1
                text: login.phone
                onTextEdited: login.phone = text
                onAccepted: login.passwordLogin()
            }
            InputBox {
                id: passwordBox
                objectName: "passwordInput"
                width: parent.width
                placeholderText: "مەخپىي نۇمۇرىڭىزنى كىرگۈزۈڭ"
                echoMode: peek.pressed ? TextInput.Normal : TextInput.Password
                passwordCharacter: "*"
                // Room for the peek button at the physical left, where the text ends.
                leftPadding: 44
                text: login.password
                onTextEdited: login.password = text
                onAccepted: login.passwordLogin()
                MouseArea {
                    id: peek
                    objectName: "passwordPeek"
                    LayoutMirroring.enabled: false
                    x: 8
                    anchors.verticalCenter: parent.verticalCenter
                    width: 30
                    height: 30
                    cursorShape: Qt.PointingHandCursor
                    Icon {
                        anchors.centerIn: parent
                        name: peek.pressed ? "eye" : "eye-off"
                        size: 20
                        color: Theme.textSecondary
                    }
                }
            }
            BlueButton {
                objectName: "passwordLogin"
                width: parent.width
                text: "كىرىمەن"
                enabled: !login.busy
                onClicked: login.passwordLogin()
            }
            Text {
                objectName: "registerButton"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "تىزىملىتىمەن"
                color: Theme.textHover
                font.family: Theme.fontBody
                font.pixelSize: Theme.textEmphasis
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -6
                    cursorShape: Qt.PointingHandCursor
                    onClicked: login.chooseMode(LoginContinerModel.SmsMode)
                }
            }
        }

        Column {
            objectName: "smsView"
            visible: login.mode === LoginContinerModel.SmsMode
            width: parent.width
            spacing: 16
            InputBox {
                objectName: "smsPhone"
                width: parent.width
                placeholderText: "تېلىفۇن نۇمۇرىڭىزنى كىرگۈزۈڭ"
                typedSpacing: 1
                text: login.phone
                onTextEdited: login.phone = text
            }
            Row {
                width: parent.width
                spacing: 10
                InputBox {
                    objectName: "smsCode"
                    width: parent.width - sendButton.width - parent.spacing
                    placeholderText: "تەستىق كودنى كىرگۈزۈڭ "
                    typedSpacing: 2
                    text: login.code
                    onTextEdited: login.code = text
                    onAccepted: login.smsLogin()
                }
                Rectangle {
                    id: sendButton
                    objectName: "smsSend"
                    width: 110
                    height: 50
                    radius: 8
                    enabled: login.sendEnabled
                    color: enabled ? root.blue : Theme.fillRaised
                    Text {
                        objectName: "smsSendText"
                        anchors.centerIn: parent
                        text: login.sendText
                        color: sendButton.enabled ? "white" : Theme.textSecondary
                        font.family: Theme.fontBody
                        font.pixelSize: Theme.textEmphasis
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: sendButton.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                        onClicked: login.requestSms()
                    }
                }
            }
            BlueButton {
                objectName: "smsLogin"
                width: parent.width
                text: "كىرىمەن"
                enabled: !login.busy
                onClicked: login.smsLogin()
            }
        }
    }
}
