import QtQuick
import Tamrix.Ui

// One search result: the poster on the right, then name, categories, description and the
// action line (details for an actor, watch for the rest).
Rectangle {
    id: card
    required property int index
    required property var itemId
    required property string name
    required property string detail
    required property string poster
    required property string catInfos
    required property int dataType
    signal clicked()

    objectName: "resultCard"
    height: 200
    radius: 8
    color: mouse.containsMouse ? Theme.hoverCard : Theme.fillSubtle

    Rectangle {
        id: posterBox
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        width: 110
        height: 180
        radius: 8
        color: Theme.posterWell
        NetImage {
            anchors.fill: parent
            src: card.poster
            fit: Image.PreserveAspectCrop
            radius: 8
        }
    }

    Column {
        anchors.left: posterBox.right
        anchors.leftMargin: 16
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        Text {
            objectName: "resultName"
            width: parent.width
            text: card.name
            color: "white"
            font.pixelSize: Theme.textLabel
            elide: Text.ElideRight
            maximumLineCount: 1
            horizontalAlignment: Text.AlignLeft
        }
        Text {
            width: parent.width
            text: card.catInfos
            color: Theme.textSoft
            font.pixelSize: Theme.textSmall
            maximumLineCount: 1
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
        }
        Text {
            width: parent.width
            text: "   " + card.detail
            color: Theme.textSearchMeta
            font.pixelSize: Theme.textBody
            wrapMode: Text.Wrap
            maximumLineCount: 4
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignJustify
        }
        Row {
            // Mirrored: at the right, under the text.
            anchors.left: parent.left
            spacing: 6
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: card.dataType === 9 ? "account" : "play"
                size: 18
                color: Theme.accent
            }
            Text {
                objectName: "resultAction"
                anchors.verticalCenter: parent.verticalCenter
                text: card.dataType === 9 ? "تەپسىلات" : "كۆرىمەن"
                color: Theme.accent
                font.pixelSize: Theme.textBody
            }
        }
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: card.clicked()
    }
}
