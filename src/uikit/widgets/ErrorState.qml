import QtQuick
import Tamrix.UiKit

// What a page shows when its first load failed, in place of an empty page: a sign, one
// line and one button that loads again. Centred in the room it is given; the page shows it
// only while it has nothing else to show.
Item {
    id: root
    objectName: "errorState"
    property string text: "يۈكلەش مەغلۇپ بولدى"
    property string buttonText: "قايتا يۈكلەڭ"
    property string fontFamily: Theme.fontBody
    // The button was pressed.
    signal retry()

    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    // Nothing below it takes a click while it is shown.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onWheel: (wheel) => wheel.accepted = true
    }

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 420)
        spacing: 14

        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "cloud-outline-off"
            size: 56
            color: Theme.textMuted
        }
        Text {
            objectName: "errorText"
            width: parent.width
            text: root.text
            color: "white"
            font.family: root.fontFamily
            font.pixelSize: Theme.textEmphasis
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
        }
        Item { width: 1; height: 6 }
        Rectangle {
            id: button
            objectName: "errorRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            width: buttonRow.implicitWidth + 40
            height: 38
            radius: 5
            color: mouse.pressed ? Theme.pressed
                 : mouse.containsMouse ? Theme.hoverStrong : Theme.fillSubtle
            Row {
                id: buttonRow
                anchors.centerIn: parent
                spacing: 8
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "refresh"
                    size: 18
                    color: "white"
                }
                Text {
                    id: label
                    objectName: "errorRetryText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.buttonText
                    color: "white"
                    font.family: root.fontFamily
                    font.pixelSize: Theme.textLabel
                }
            }
            MouseArea {
                id: mouse
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: root.retry()
            }
        }
    }
}
