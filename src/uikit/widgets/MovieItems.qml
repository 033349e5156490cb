import QtQuick
import Tamrix.UiKit

// The watch-history line: cell cards from the right edge, arrows while hovered.
HoverArrowLine {
    id: root
    // Watch-history items as maps ("mid", "v_pos", "is_toplam", "labels", "name", …).
    property var items: []

    bandHeight: 280
    spacing: 16
    startAtRight: true
    model: root.items
    delegate: MovieFixtItem {
        required property var modelData
        width: Math.round(280 / 1.72)
        height: 280
        movieId: modelData.mid !== undefined && modelData.mid !== null ? modelData.mid : 0
        vPos: modelData.v_pos || ""
        isToplam: modelData.is_toplam !== undefined && modelData.is_toplam !== null ? modelData.is_toplam : 0
        labels: modelData.labels || ""
        name: modelData.name || ""
        setIndex: modelData.set_index
        curSec: modelData.cur_sec
        progress: modelData.progress
        captionHeight: 40
    }
}
