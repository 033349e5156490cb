import QtQuick
import Tamrix.Ui

// The gallery tab: the actor's pictures in staggered columns at most 400 wide; a tap
// opens the picture full size.
Flickable {
    id: root
    objectName: "galleryWidget"
    property ActorTabPageModel page
    signal pictureClicked(string path)

    // Recomputed when pictures arrive or the width changes.
    readonly property var masonry: page ? (page.pictures.count, page.masonry(width)) : ({ height: 0, items: [] })

    clip: true
    contentWidth: width
    contentHeight: masonry.height + footer.height
    boundsBehavior: Flickable.DragAndOvershootBounds
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    FlickPaging {
        id: paging
        flick: root
        pager: root.page
    }

    Repeater {
        model: root.page ? root.page.pictures : null
        delegate: Item {
            id: cell
            required property int index
            required property string path
            readonly property var box: root.masonry.items[index] || ({ x: 0, y: 0, width: 0, height: 0 })
            objectName: "galleryPicture"
            // Columns fill from the right.
            x: root.width - box.x - box.width
            y: box.y
            width: box.width
            height: box.height

            NetImage {
                anchors.fill: parent
                anchors.margins: 4
                radius: 10
                src: cell.path === "" ? "" : cell.path + "?w=300"
                fit: Image.PreserveAspectCrop
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.pictureClicked(cell.path)
            }
        }
    }

    RefFooter {
        id: footer
        objectName: "refFooter"
        y: root.masonry.height
        width: root.width
        visible: root.page && root.page.loaded
        loadState: paging.footerState
        onRetry: root.page.retryLoad()
    }
}
