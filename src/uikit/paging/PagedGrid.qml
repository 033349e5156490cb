import QtQuick
import Tamrix.UiKit

// A grid that pages through `pager` (an ActorListPageModel or ActorTabPageModel): pull down
// past 70 to reload page 1, the load-more footer at the end, and more pages when the end
// comes within 20. Cells are `layout.tileWidth` × `layout.tileHeight` with `layout.gap` after each.
GridView {
    id: grid
    property var pager
    property var layout: ({ tileWidth: 200, tileHeight: 333, gap: 16 })

    clip: true
    // A hair under the exact share, so that rounding never drops a column.
    cellWidth: layout.tileWidth + layout.gap - 0.01
    cellHeight: layout.tileHeight + layout.gap
    cacheBuffer: Math.round(cellHeight)
    boundsBehavior: Flickable.DragAndOvershootBounds

    FlickPaging {
        id: paging
        flick: grid
        pager: grid.pager
    }

    footer: RefFooter {
        objectName: "refFooter"
        width: grid.width
        visible: grid.pager && grid.pager.loaded
        loadState: paging.footerState
        onRetry: grid.pager.retryLoad()
    }
}
