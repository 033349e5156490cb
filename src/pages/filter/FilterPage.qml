import QtQuick
import Tamrix.Ui

// The categories page: the type bar and the tag bar above a grid of titles that loads page
// by page as it scrolls. One virtualised grid; the bars are its header. Right to left.
Item {
    id: root
    objectName: "filterPage"
    // The link parameters of the categories tab.
    property var params: ({})
    readonly property alias model: pageModel
    readonly property alias grid: grid
    readonly property bool loaded: pageModel.loaded
    // The bars read the opening parameters when they are built, so they wait for them.
    property bool barsReady: false

    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    FilterPageModel {
        id: pageModel
    }

    Component.onCompleted: {
        pageModel.openParams = root.params ? root.params : ({})
        root.barsReady = true
        pageModel.refresh()
    }

    GridView {
        id: grid
        objectName: "filterGrid"
        readonly property var layout: pageModel.gridLayout(width - 16)
        anchors.fill: parent
        // Mirrored: 16 on the right; the last column's gap makes the 16 on the left.
        anchors.leftMargin: 16
        clip: true
        model: pageModel.titles
        cellWidth: layout.tileWidth + layout.gap
        cellHeight: layout.tileHeight + layout.gap
        cacheBuffer: Math.round(cellHeight)
        boundsBehavior: Flickable.DragAndOvershootBounds
        reuseItems: true

        FlickPaging {
            id: paging
            flick: grid
            pager: pageModel
        }

        header: Item {
            width: grid.width
            height: pageModel.headerHeight

            Loader {
                active: root.barsReady
                // Over the tiles: the grid's first 16 on the left is the last column's gap.
                x: 16
                y: 16
                width: parent.width - 16
                sourceComponent: Column {
                    spacing: 4
                    FilterBar {
                        width: parent.width
                        rows: pageModel.typeRows
                        initialItems: pageModel.typeInitialItems
                        onChange: function(selection) { pageModel.typeChanged(selection) }
                    }
                    FilterBarV2 {
                        width: parent.width
                        rows: pageModel.tagRows
                        params: pageModel.openParams
                        onChange: function(selection) { pageModel.tagChanged(selection) }
                    }
                }
            }
        }

        delegate: Item {
            id: cell
            required property var movieId
            required property string vPos
            required property var isToplam
            required property string labels
            required property string name
            width: grid.cellWidth
            height: grid.cellHeight

            MovieFixtItem {
                objectName: "filterTile"
                // Mirrored: the gap falls on the left of each tile.
                anchors.left: parent.left
                width: grid.layout.tileWidth
                height: grid.layout.tileHeight
                movieId: cell.movieId
                vPos: cell.vPos
                isToplam: cell.isToplam
                labels: cell.labels
                name: cell.name
            }
        }

        footer: RefFooter {
            objectName: "refFooter"
            width: grid.width
            visible: pageModel.loaded
            loadState: paging.footerState
            onRetry: pageModel.retryLoad()
        }
    }

    DiyLoading {
        objectName: "filterLoading"
        anchors.centerIn: parent
        visible: !pageModel.loaded && pageModel.refreshing
    }

    // The first load failed: below the bars, a way to load again.
    ErrorState {
        anchors.fill: parent
        anchors.topMargin: pageModel.headerHeight
        visible: pageModel.failed && !pageModel.refreshing
        onRetry: pageModel.retry()
    }
}
