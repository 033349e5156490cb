import QtQuick
import Tamrix.Ui

// An actor row: the section header with the link to the actor list, then a line of round
// portraits with names, first actor at the right.
Item {
    id: root
    objectName: "actorItems"
    property string title
    // A FeedEntriesModel.
    property var entries: null

    implicitWidth: 600
    implicitHeight: column.implicitHeight

    Column {
        id: column
        width: parent.width

        DiyDevider {
            width: parent.width
            title: root.title
            showAll: true
            allAction: function() { AppRoter.showActorList() }
        }

        ListView {
            id: line
            objectName: "actorLine"
            width: parent.width
            height: 140 + 12 + 24 + 10
            orientation: ListView.Horizontal
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            // Under the page's mirroring the line starts at the right.
            leftMargin: 20
            model: root.entries

            delegate: Item {
                id: actor
                required property var entryId
                required property string name
                required property string roundPicture
                width: 140 + 20
                height: line.height

                Column {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 12

                    Rectangle {
                        width: 140
                        height: 140
                        radius: 70
                        color: Theme.fillRaised
                        NetImage {
                            anchors.fill: parent
                            radius: 70
                            src: actor.roundPicture
                            fit: Image.PreserveAspectCrop
                        }
                    }
                    Text {
                        objectName: "actorName"
                        width: 140
                        text: actor.name
                        color: "white"
                        font.pixelSize: Theme.textBody
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignHCenter
                    }
                }

                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: AppRoter.showActorDetail(actor.entryId)
                }
            }
        }
    }
}
