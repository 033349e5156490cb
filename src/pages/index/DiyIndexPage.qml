import QtQuick
import Tamrix.Ui

// A home feed: banners and rows as the server assembles them, then the endless grid, in a
// list that refreshes when pulled down and loads more at its end. Right to left.
Item {
    id: root
    objectName: "diyIndexPage"
    property int feedId: 0
    property int movieType: 0
    // The first answer is on screen.
    readonly property bool loaded: feed.loaded
    readonly property alias model: feed
    readonly property alias list: list

    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    DiyIndexPageModel {
        id: feed
        feedId: root.feedId
        movieType: root.movieType
    }

    Component.onCompleted: feed.refresh()

    Connections {
        target: ImageActivity
        enabled: !list.firstScreenShown
        function onPendingChanged() {
            if (feed.loaded && ImageActivity.pending === 0)
                list.firstScreenShown = true
        }
    }

    ListView {
        id: list
        objectName: "feedList"
        anchors.fill: parent
        clip: true
        model: feed.rows
        boundsBehavior: Flickable.DragAndOvershootBounds
        // Rows below the first screen are built only once that screen is up with its pictures,
        // so they do not hold up the first look; then some are kept ready for scrolling.
        property bool firstScreenShown: false
        cacheBuffer: firstScreenShown ? 600 : 0

        // A drop that stretches as the list is pulled.
        FlickPaging {
            id: paging
            flick: list
            pager: feed
            dropStretches: true
        }

        delegate: Item {
            id: rowItem
            required property int index
            required property string kind
            required property var rowId
            required property string name
            required property var entries

            width: ListView.view.width
            height: rowLoader.item ? rowLoader.item.implicitHeight : 0

            Loader {
                id: rowLoader
                width: parent.width
                sourceComponent: ({
                    "banner": bannerRow,
                    "header": headerRow,
                    "movies": moviesRow,
                    "studios": studiosRow,
                    "actors": actorsRow,
                    "strip": stripRow
                })[rowItem.kind] || null
            }

            Component {
                id: bannerRow
                VideoBanner {
                    implicitHeight: height
                    rowId: rowItem.rowId
                    entries: rowItem.entries
                    bannerHeight: 500 * ScreenScale.factor
                }
            }
            Component {
                id: headerRow
                DiyDevider { title: rowItem.name }
            }
            Component {
                id: moviesRow
                DiyMovieItems {
                    title: rowItem.name
                    entries: rowItem.entries
                    linkAction: function() { feed.openRowLink(rowItem.index) }
                }
            }
            Component {
                id: studiosRow
                StudiosItems {
                    title: rowItem.name
                    entries: rowItem.entries
                }
            }
            Component {
                id: actorsRow
                ActorItems {
                    title: rowItem.name
                    entries: rowItem.entries
                }
            }
            Component {
                id: stripRow
                Item { implicitHeight: 1 }
            }
        }

        // After the rows: the endless grid, then the load-more footer.
        footer: Column {
            width: list.width

            Item {
                id: gridArea
                readonly property var layout: feed.gridLayout(width)
                width: parent.width
                visible: feed.hasGrid
                height: visible ? grid.height + 2 * layout.margin : 0

                GridView {
                    id: grid
                    objectName: "feedGrid"
                    x: gridArea.layout.margin
                    y: gridArea.layout.margin
                    // Half a pixel over, so rounding never drops the last column.
                    width: gridArea.layout.columns * gridArea.layout.cellWidth + 0.5
                    height: contentHeight
                    interactive: false
                    model: feed.grid
                    cellWidth: gridArea.layout.cellWidth
                    cellHeight: gridArea.layout.cellHeight + gridArea.layout.rowGap

                    delegate: Item {
                        id: cell
                        required property int index
                        required property var cardId
                        required property string name
                        required property string image
                        required property string score
                        required property string rating
                        required property var tags
                        required property int isToplam
                        required property var collect
                        width: grid.cellWidth
                        height: grid.cellHeight

                        MovieWidgetV3 {
                            width: gridArea.layout.cellWidth
                            height: gridArea.layout.cellHeight
                            cardId: cell.cardId
                            name: cell.name
                            image: cell.image
                            score: cell.score
                            ratingKey: cell.rating
                            tags: cell.tags
                            isToplam: cell.isToplam
                            collected: cell.collect
                            collectCallback: function(state) { feed.grid.setCollect(cell.index, state) }
                        }
                    }
                }
            }

            RefFooter {
                objectName: "refFooter"
                width: parent.width
                visible: !feed.failed
                loadState: paging.footerState
                onRetry: feed.retryLoad()
            }
        }
    }

    // Before the first answer the list is empty: show that something is on its way.
    DiyLoading {
        anchors.centerIn: parent
        visible: !feed.loaded && feed.refreshing
    }

    // The first page failed (the service was down at start): a way to load again.
    ErrorState {
        anchors.fill: parent
        visible: feed.failed && !feed.refreshing
        onRetry: feed.retry()
    }
}
