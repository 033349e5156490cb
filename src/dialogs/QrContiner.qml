import QtQuick
import Tamrix.Ui

// The customer-service dialog: the service's QR picture from the configuration.
Rectangle {
    id: root
    signal finished(var result)
    property var dialogArgs

    implicitWidth: 400
    implicitHeight: 520
    color: Theme.dialog
    radius: 10
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    QrContinerModel { id: qr }

    MouseArea {
        objectName: "qrContentClose"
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

    Column {
        anchors.centerIn: parent
        spacing: 20
        Text {
            objectName: "qrContentTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "مۇلازىمەتچى"
            color: "white"
            font.family: Theme.fontBody
            font.pixelSize: Theme.textDisplay
        }
        Rectangle {
            objectName: "qrContentPanel"
            width: 240
            height: 240
            radius: 10
            color: Theme.qrPanel
            NetImage {
                objectName: "qrContentImage"
                anchors.fill: parent
                padding: 10
                radius: 10
                fit: Image.PreserveAspectFit
                src: qr.url
            }
        }
        Text {
            objectName: "qrContentHint"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "ئۈندىداردا سىكانېرلاڭ"
            color: Theme.textDialogMuted
            font.family: Theme.fontBody
            font.pixelSize: Theme.textEmphasis
        }
    }
}
