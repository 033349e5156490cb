import QtQuick
import Tamrix.UiKit

// One horizontal line of cards in a fixed band, with arrow buttons over both edges while
// the pointer is inside. An empty line is a strip 1 high.
Item {
    id: root
    property real bandHeight: 330
    property real spacing: 0
    // Whether the first card sits at the right edge.
    property bool startAtRight: true
    property alias model: list.model
    property alias delegate: list.delegate
    readonly property alias count: list.count
    readonly property alias view: list
    readonly property bool hovered: hover.hovered

    implicitHeight: list.count === 0 ? 1 : bandHeight
    implicitWidth: 200

    // Moves `step` toward the end of the line (negative: back), stopping at the ends.
    function scrollBy(step) {
        const to = ScrollStep.target(list.contentX, step,
                                     list.originX - list.leftMargin,
                                     list.originX + list.contentWidth + list.rightMargin - list.width,
                                     list.effectiveLayoutDirection === Qt.RightToLeft)
        move.stop()
        move.to = to
        move.start()
    }

    HoverHandler { id: hover }

    ListView {
        id: list
        objectName: "lineList"
        anchors.fill: parent
        visible: count > 0
        clip: true
        orientation: ListView.Horizontal
        // The effective direction flips again under an inherited mirror.
        layoutDirection: root.startAtRight !== root.LayoutMirroring.enabled ? Qt.RightToLeft
                                                                          : Qt.LeftToRight
        leftMargin: 20
        rightMargin: 20
        spacing: root.spacing
        boundsBehavior: Flickable.StopAtBounds
        reuseItems: true
    }

    NumberAnimation {
        id: move
        objectName: "lineMove"
        target: list
        property: "contentX"
        duration: 200
        easing.type: Easing.Bezier
        easing.bezierCurve: [0.25, 0.1, 0.25, 1.0, 1.0, 1.0]
    }

    component ArrowButton: MouseArea {
        id: arrow
        property bool pointsLeft: false
        width: 60
        height: root.height
        visible: root.hovered && list.count > 0
        cursorShape: Qt.PointingHandCursor
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: arrow.pointsLeft ? Theme.arrowShade : "transparent" }
                GradientStop { position: 1.0; color: arrow.pointsLeft ? "transparent" : Theme.arrowShade }
            }
        }
        Icon {
            anchors.centerIn: parent
            name: arrow.pointsLeft ? "chevron-left" : "chevron-right"
            size: 36
            color: "white"
        }
    }

    // Placed by x, which mirroring leaves alone: left is left on every screen.
    ArrowButton {
        objectName: "arrowLeft"
        x: 0
        pointsLeft: true
        onClicked: root.scrollBy(-300)
    }
    ArrowButton {
        objectName: "arrowRight"
        x: root.width - width
        onClicked: root.scrollBy(300)
    }
}
