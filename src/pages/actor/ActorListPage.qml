import QtQuick
import Tamrix.Ui

// "/actorList": the title bar, the chip rows the server sends, and the grid of portraits
// that loads page by page. A portrait opens the actor's page. Right to left.
Item {
    id: root
    objectName: "actorListPage"
    property string route
    readonly property alias model: pageModel
    readonly property alias grid: grid
    readonly property bool loaded: pageModel.loaded

    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    ActorListPageModel {
        id: pageModel
    }

    Component.onCompleted: pageModel.refresh()

    SingleAppBarItem {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        height: 80
        title: "ئاكتيورلار"
    }

    ActorFilterBar {
        id: filterBar
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        rows: pageModel.filterRows
        onChange: function(selection) { pageModel.chipChanged(selection) }
    }

    PagedGrid {
        id: grid
        objectName: "actorGrid"
        anchors.top: filterBar.bottom
        anchors.topMargin: 16
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        // Mirrored: 16 on the right; the last column's gap makes the 16 on the left.
        anchors.leftMargin: 16
        pager: pageModel
        layout: pageModel.gridLayout(width - 16)
        model: pageModel.actors

        delegate: Item {
            id: cell
            required property var actorId
            required property string icon
            required property string name
            width: grid.cellWidth
            height: grid.cellHeight

            Rectangle {
                objectName: "actorTile"
                anchors.left: parent.left
                width: grid.layout.tileWidth
                height: grid.layout.tileHeight
                radius: 8
                color: Theme.tileBackground

                NetImage {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.bottom: caption.top
                    radius: 4
                    src: cell.icon === "" ? "" : cell.icon + "?w=300"
                    fit: Image.PreserveAspectCrop
                }
                Text {
                    id: caption
                    objectName: "actorTileName"
                    anchors.bottom: parent.bottom
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.margins: 4
                    height: 40
                    text: cell.name
                    color: "white"
                    font.pixelSize: Theme.textLabel
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: AppRoter.showActorDetail(cell.actorId)
                }
            }
        }
    }

    DiyLoading {
        anchors.centerIn: grid
        visible: !pageModel.loaded && pageModel.refreshing
    }

    ErrorState {
        anchors.fill: grid
        visible: pageModel.failed && !pageModel.refreshing
        onRetry: pageModel.retry()
    }
}
