import QtQuick
import Tamrix.UiKit

// The 200-high panel of the actor and studio pages: the picture at the right, and to its
// left the name and facts with the toggles, then the text that opens in full on a tap.
Rectangle {
    id: root
    property string picture
    property string name
    property var facts: []
    property string text
    property real textLineHeight: 1.6
    property FollowToggles toggles
    property bool outlinedToggles: true
    // A round logo is shown whole; a portrait is cropped to cover.
    property int pictureFit: Image.PreserveAspectCrop
    property string fontFamily: Theme.fontTitle
    signal textClicked()

    height: 200
    radius: 8
    color: Theme.panel
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    NetImage {
        id: picture
        objectName: "headerPicture"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.margins: 16
        width: 110
        radius: 5
        src: root.picture === "" ? "" : root.picture + "?w=300"
        fit: root.pictureFit
    }

    Item {
        anchors.right: picture.left
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.margins: 16
        anchors.rightMargin: 20

        Row {
            id: factsLine
            anchors.right: parent.right
            anchors.top: parent.top
            layoutDirection: Qt.RightToLeft
            spacing: 14
            Text {
                objectName: "headerName"
                anchors.verticalCenter: parent.verticalCenter
                text: root.name
                color: "white"
                font.family: root.fontFamily
                font.pointSize: 20
            }
            Repeater {
                model: root.facts
                Text {
                    required property string modelData
                    objectName: "headerFact"
                    anchors.verticalCenter: parent.verticalCenter
                    text: modelData
                    color: Theme.textHeaderMeta
                    font.family: root.fontFamily
                    font.pixelSize: Theme.textBody
                }
            }
        }

        FollowButtons {
            anchors.left: parent.left
            anchors.verticalCenter: factsLine.verticalCenter
            toggles: root.toggles
            outlined: root.outlinedToggles
            fontFamily: root.fontFamily
        }

        Text {
            id: body
            objectName: "headerText"
            anchors.top: factsLine.bottom
            anchors.topMargin: 26
            anchors.left: parent.left
            anchors.right: parent.right
            text: root.text === "" ? "" : "    " + root.text
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            maximumLineCount: 4
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignRight
            lineHeight: root.textLineHeight
            color: Theme.textHeaderMeta
            font.family: root.fontFamily
            font.pointSize: 14
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.textClicked()
            }
        }
    }
}
