import QtQuick

// The root the page stack puts around a page of a route other than "/index".
Rectangle {
    id: root
    default property alias content: body.data
    color: "black"

    Item {
        id: body
        anchors.fill: parent
    }
}
