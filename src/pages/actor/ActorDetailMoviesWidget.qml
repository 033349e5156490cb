import QtQuick
import Tamrix.Ui

// One filmography tab: the actor's titles of one kind, page by page, as poster tiles.
PagedGrid {
    id: grid
    objectName: "actorMovies"
    property ActorTabPageModel page
    pager: page
    model: page ? page.titles : null
    // The last column's gap makes the margin on the left.
    layout: page ? page.gridLayout(width - 10) : ({ tileWidth: 200, tileHeight: 333, gap: 10 })
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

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
            objectName: "actorMovieTile"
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
}
