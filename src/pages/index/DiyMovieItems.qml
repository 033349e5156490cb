import QtQuick
import Tamrix.Ui

// A title row: the section header with its "بارلىق" link and one line of feed cards,
// first title at the right. A row without titles is an empty block 100 high.
Item {
    id: root
    objectName: "diyMovieItems"
    property string title
    // A FeedEntriesModel.
    property var entries: null
    // The header link; null leaves it inert.
    property var linkAction: null

    readonly property int count: entries ? entries.count : 0

    implicitWidth: 600
    implicitHeight: count > 0 ? column.implicitHeight : 100

    Column {
        id: column
        visible: root.count > 0
        width: parent.width

        DiyDevider {
            width: parent.width
            title: root.title
            showAll: true
            allAction: root.linkAction
        }

        HoverArrowLine {
            objectName: "movieLine"
            width: parent.width
            bandHeight: 370
            spacing: 0
            startAtRight: true
            model: root.entries
            delegate: Item {
                id: slot
                required property int index
                required property var cardId
                required property string name
                required property string image
                required property string score
                required property string rating
                required property var tags
                required property int isToplam
                required property var collect
                width: 185
                height: 370

                MovieWidgetV3 {
                    anchors.fill: parent
                    cardId: slot.cardId
                    name: slot.name
                    image: slot.image
                    score: slot.score
                    ratingKey: slot.rating
                    tags: slot.tags
                    isToplam: slot.isToplam
                    collected: slot.collect
                    collectCallback: function(state) { root.entries.setCollect(slot.index, state) }
                }
            }
        }
    }
}
