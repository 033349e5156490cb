import QtQuick

// The frame of a page without its own application root: the content fills and is
// centred; a clear 30-high strip lies over the top (the window drags by it).
Item {
    id: root
    default property alias content: body.data
    readonly property real stripHeight: 30

    Item {
        id: body
        anchors.fill: parent
    }

    Item {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: root.stripHeight
    }
}
