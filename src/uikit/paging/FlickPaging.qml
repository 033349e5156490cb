import QtQuick
import Tamrix.UiKit

// Pull to refresh and paging for a list, a grid or any Flickable: let go after pulling the top
// down past 70 and page 1 loads again; pulled up past 70 at the end, or scrolled within 20 of
// it, the next page. Shows the drop that follows the pull. Declared inside the flickable:
//     FlickPaging { id: paging; flick: grid; pager: pageModel }
// with `paging.footerState` as the load-more footer's state.
Item {
    id: root
    property Flickable flick
    // The list's model: refresh(); where the end loads more, also loadMore(), scrolled() and loadState.
    property var pager
    // False: pull-to-refresh only, nothing more at the end.
    property bool pageEnd: true
    // The drop: shown at all, stretching with the pull, its arrow turning with the pull.
    property bool dropShown: true
    property bool dropStretches: false
    property bool dropTurns: true

    readonly property real pullThreshold: 70
    // How far the list is pulled past its top and past its end.
    readonly property real pullDown: flick ? Math.max(0, flick.originY - flick.contentY) : 0
    readonly property real pullUp: flick ? endPull() : 0
    // Letting go now reloads page 1.
    property bool refreshArmed: false
    // The load-more footer: "ready" while pulled up far enough, else the pager's state.
    readonly property string footerState: !pager || !pageEnd ? "idle"
                                          : pager.loadState === "idle" && flick && flick.dragging
                                            && pullUp > pullThreshold ? "ready" : pager.loadState

    function endExtent() {
        return Math.max(0, flick.contentHeight - flick.height)
    }
    function endPull() {
        return Math.max(0, flick.contentY - flick.originY - endExtent())
    }

    // Over the list, not in it: the drop stays put while the content moves.
    parent: flick
    width: flick ? flick.width : 0
    z: 2

    Connections {
        target: root.flick
        function onContentYChanged() {
            const flick = root.flick
            if (flick.dragging && flick.originY - flick.contentY > root.pullThreshold)
                root.refreshArmed = true
            if (root.pager && root.pageEnd)
                root.pager.scrolled(flick.contentY - flick.originY, root.endExtent())
        }
        function onDraggingChanged() {
            if (root.flick.dragging || !root.pager)
                return
            if (root.refreshArmed)
                root.pager.refresh()
            else if (root.pageEnd && root.endPull() > root.pullThreshold && root.pager.loadState === "idle")
                root.pager.loadMore()
            root.refreshArmed = false
        }
    }

    PullDrop {
        paging: root
        visible: root.dropShown && root.pullDown > 2
        stretches: root.dropStretches
        turns: root.dropTurns
    }
}
