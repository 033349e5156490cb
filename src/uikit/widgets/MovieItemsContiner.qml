import QtQuick
import Tamrix.UiKit

// A line of poster cards that starts where the page around it starts to read.
HoverArrowLine {
    id: root
    // Titles as maps ("id", "score", "v_pos", "name", "is_toplam", "labels").
    property var items: []

    bandHeight: 330
    spacing: 16
    startAtRight: root.LayoutMirroring.enabled
    model: root.items
    delegate: Item {
        required property var modelData
        width: 165
        height: 330
        MovieItem3x2 {
            movieId: modelData.id !== undefined && modelData.id !== null ? modelData.id : 0
            score: modelData.score || ""
            vPos: modelData.v_pos || ""
            name: modelData.name || ""
            isToplam: modelData.is_toplam !== undefined && modelData.is_toplam !== null ? modelData.is_toplam : 0
            labels: modelData.labels || ""
        }
    }
}
