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

    readonly property real pullDown: Math.max(0, originY - contentY)
    readonly property real pullUp: Math.max(0, contentY - originY - Math.max(0, contentHeight - height))
    readonly property real pullThreshold: 70
    property bool refreshArmed: false

    onContentYChanged: {
        if (dragging && pullDown > pullThreshold)
            refreshArmed = true
        if (pager)
            pager.scrolled(contentY - originY, Math.max(0, contentHeight - height))
    }
    onDraggingChanged: {
        if (dragging || !pager)
            return
        if (refreshArmed)
            pager.refresh()
        else if (pullUp > pullThreshold && pager.loadState === "idle")
            pager.loadMore()
        refreshArmed = false
    }

    PullDrop {
        flick: grid
    }

    footer: RefFooter {
        objectName: "refFooter"
        width: grid.width
        visible: grid.pager && grid.pager.loaded
        loadState: !grid.pager ? "idle"
                   : grid.pager.loadState === "idle" && grid.dragging && grid.pullUp > grid.pullThreshold
                     ? "ready" : grid.pager.loadState
        onRetry: grid.pager.retryLoad()
    }
}
