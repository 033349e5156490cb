import QtQuick
import Tamrix.Ui

// The hot cards: their names in a strip from the right, the chosen one in yellow, and below
// it that card's ranking, the first three with a flame.
Item {
    id: root
    property var names: []
    property int selected: 0
    property var entries: []
    signal cardChosen(int index)
    signal entryChosen(int index)

    ListView {
        id: strip
        objectName: "hotStrip"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 80
        orientation: ListView.Horizontal
        spacing: 20
        clip: true
        model: root.names
        delegate: Text {
            required property string modelData
            required property int index
            objectName: "hotCardName"
            height: strip.height
            verticalAlignment: Text.AlignVCenter
            text: modelData
            color: index === root.selected ? Theme.highlight : Theme.textMuted
            font.pixelSize: index === root.selected ? Theme.textLabel : Theme.textSmall
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.cardChosen(parent.index)
            }
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: strip.bottom
        height: Math.min(parent.height - strip.height, list.contentHeight + 16)
        radius: 8
        color: Theme.fillSubtle

        ListView {
            id: list
            objectName: "hotList"
            anchors.fill: parent
            anchors.margins: 8
            clip: true
            model: root.entries
            delegate: Item {
                id: entry
                required property var modelData
                required property int index
                readonly property bool top3: modelData.position <= 3
                objectName: "hotEntry"
                width: ListView.view.width
                height: 36
                Row {
                    anchors.left: parent.left
                    anchors.leftMargin: 8
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6
                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: entry.top3 ? "fire" : "play"
                        size: 16
                        color: entry.top3 ? Theme.hotRank : Theme.textSoft
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 30
                        text: entry.modelData.position + "  " + entry.modelData.name
                        color: entry.top3 ? Theme.hotRank : Theme.textSoft
                        font.pixelSize: Theme.textBody
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.entryChosen(entry.index)
                }
            }
        }
    }
}
