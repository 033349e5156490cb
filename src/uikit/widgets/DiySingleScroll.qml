import QtQuick
import Tamrix.UiKit

// One row of views between two chevron buttons, 20 in from the sides. The first button
// (at the reading start) moves back 200, the last one forward 200.
Item {
    id: root
    property alias model: row.model
    property alias delegate: row.delegate
    property real spacing: 0
    readonly property alias view: row

    implicitHeight: row.contentItem.childrenRect.height > 0 ? row.contentItem.childrenRect.height : 60
    implicitWidth: 200

    function scrollBy(step) {
        const to = ScrollStep.target(row.contentX, step, row.originX,
                                     row.originX + row.contentWidth - row.width,
                                     row.effectiveLayoutDirection === Qt.RightToLeft)
        move.stop()
        move.to = to
        move.start()
    }

    MouseArea {
        id: backButton
        objectName: "scrollBack"
        anchors.left: parent.left
        anchors.leftMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        width: 24
        height: 40
        cursorShape: Qt.PointingHandCursor
        onClicked: root.scrollBy(-200)
        Icon {
            anchors.centerIn: parent
            // Points toward the reading start.
            name: root.LayoutMirroring.enabled ? "chevron-right" : "chevron-left"
            size: 20
            color: "grey"
        }
    }

    ListView {
        id: row
        objectName: "scrollRow"
        anchors.left: backButton.right
        anchors.right: forwardButton.left
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        orientation: ListView.Horizontal
        spacing: root.spacing
        clip: true
        boundsBehavior: Flickable.StopAtBounds
    }

    MouseArea {
        id: forwardButton
        objectName: "scrollForward"
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        width: 24
        height: 40
        cursorShape: Qt.PointingHandCursor
        onClicked: root.scrollBy(200)
        Icon {
            anchors.centerIn: parent
            name: root.LayoutMirroring.enabled ? "chevron-left" : "chevron-right"
            size: 20
            color: "grey"
        }
    }

    NumberAnimation {
        id: move
        target: row
        property: "contentX"
        duration: 200
        easing.type: Easing.Bezier
        easing.bezierCurve: [0.25, 0.1, 0.25, 1.0, 1.0, 1.0]
    }
}
