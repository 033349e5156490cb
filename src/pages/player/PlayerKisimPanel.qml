import QtQuick
import Tamrix.Ui

// The episodes as 60 x 60 tiles; the one playing shows the playing mark. The tiles run
// right to left and each line is packed to the end (left) side.
FrostedPanel {
    id: root
    required property PlayerControlsModel controls
    required property MoviePlayerV3Model page

    HoverHandler { onPointChanged: root.controls.onHoverPanel() }

    PlayerPanelHeader {
        id: header
        anchors.top: parent.top
        anchors.left: parent.left // mirrored: the right
        anchors.margins: 10
        icon: "filmstrip"
        text: "قىسىم"
        height: 24
    }

    Flickable {
        id: flick
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 10
        clip: true
        contentWidth: width
        contentHeight: Math.ceil(tiles.count / perLine) * 70
        boundsBehavior: Flickable.StopAtBounds
        readonly property int perLine: Math.max(1, Math.floor(width / 70))

        Repeater {
            id: tiles
            model: root.page.setList
            delegate: Rectangle {
                id: tile
                required property int index
                required property var modelData
                readonly property int line: Math.floor(index / flick.perLine)
                readonly property int inLine: Math.min(flick.perLine, tiles.count - line * flick.perLine)
                readonly property int column: index % flick.perLine
                objectName: "playerKisim_" + modelData.index
                // Right to left inside a line that hugs the left edge.
                x: 5 + (inLine - 1 - column) * 70
                y: 5 + line * 70
                width: 60
                height: 60
                radius: 8
                color: modelData.current || tileHover.hovered ? Theme.episodeTileCurrent : Theme.episodeTile

                AnimatedImage {
                    anchors.centerIn: parent
                    visible: tile.modelData.current
                    playing: visible
                    source: "qrc:/assets/images/playing.gif"
                    width: 14
                    fillMode: Image.PreserveAspectFit
                }
                Text {
                    anchors.centerIn: parent
                    visible: !tile.modelData.current
                    text: tile.modelData.index
                    color: "white"
                    font.family: Theme.fontFigures
                    font.bold: true
                    font.pixelSize: Theme.textTitle
                }
                HoverHandler { id: tileHover; cursorShape: Qt.PointingHandCursor }
                TapHandler { gesturePolicy: TapHandler.ReleaseWithinBounds; onTapped: root.controls.onKisimPicked(tile.modelData.index) }
            }
        }
    }
}
