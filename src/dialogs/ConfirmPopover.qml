import QtQuick
import QtQuick.Controls
import Tamrix.Ui

// A small dark confirmation box over the button that opened it: a question, then
// "بولدىلا" (closes) and the red confirming button.
Popup {
    id: root
    property alias text: question.text
    property string confirmText
    property real buttonSpacing: 14
    // Whether the box closes itself after confirming.
    property bool closeOnConfirm: true
    // Off while what the confirming button started is still on its way.
    property bool confirmEnabled: true
    // Names the two buttons for tests ("<name>Confirm", "<name>Cancel").
    property string namePrefix: objectName
    signal confirmed

    modal: false
    focus: true
    padding: 20
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    // Centred over the button that opened it, above it.
    x: parent ? (parent.width - width) / 2 : 0
    y: -height - 8
    background: Rectangle {
        color: Theme.popover
        radius: 10
        border.width: 1
        border.color: Theme.fill
    }

    component BoxButton: Rectangle {
        id: button
        property alias text: label.text
        property color textColor: "white"
        signal clicked
        width: Math.max(label.implicitWidth + 28, 72)
        height: 36
        radius: 8
        color: area.containsMouse && enabled ? Theme.fillRaised : Theme.fill
        opacity: enabled ? 1 : 0.45
        Text {
            id: label
            anchors.centerIn: parent
            color: button.textColor
            font.family: Theme.fontBody
            font.pixelSize: Theme.textLabel
        }
        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: button.clicked()
        }
    }

    contentItem: Item {
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true

        Text {
            id: question
            objectName: root.namePrefix + "Text"
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            color: "white"
            font.family: Theme.fontBody
            font.pixelSize: Theme.textEmphasis
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }

        Row {
            anchors.bottom: parent.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: root.buttonSpacing
            BoxButton {
                objectName: root.namePrefix + "Cancel"
                text: "بولدىلا"
                onClicked: root.close()
            }
            BoxButton {
                objectName: root.namePrefix + "Confirm"
                textColor: Theme.danger
                enabled: root.confirmEnabled
                text: root.confirmText
                onClicked: {
                    root.confirmed()
                    if (root.closeOnConfirm)
                        root.close()
                }
            }
        }
    }
}
