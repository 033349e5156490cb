import QtQuick
import Tamrix.Ui

// A studio row: the section header without a link, then a line of round logos 20 apart,
// first studio at the right.
Item {
    id: root
    objectName: "studiosItems"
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
            showAll: false
        }

        ListView {
            objectName: "studioLine"
            width: parent.width
            height: 140 + 10
            orientation: ListView.Horizontal
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            spacing: 20
            leftMargin: 20
            rightMargin: 20
            model: root.entries

            delegate: MouseArea {
                id: studio
                required property var entryId
                required property string roundPicture
                width: 140
                height: 140
                cursorShape: Qt.PointingHandCursor
                onClicked: AppRoter.showStudioDetail(studio.entryId)

                NetImage {
                    objectName: "studioLogo"
                    anchors.fill: parent
                    radius: 70
                    src: studio.roundPicture
                    fit: Image.PreserveAspectCrop
                }
            }
        }
    }
}
