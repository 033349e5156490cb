import QtQuick
import Tamrix.UiKit

// Wraps a page so that its text never grows past the normal size: a larger system text
// scale becomes 1, a smaller one stays. Texts inside multiply their size by `textScale`.
Item {
    id: root
    // The system's text scale as the platform reports it.
    property real systemTextScale: 1
    readonly property real textScale: TextScale.capped(systemTextScale)
    default property alias content: body.data

    implicitWidth: body.childrenRect.width
    implicitHeight: body.childrenRect.height

    Item {
        id: body
        anchors.fill: parent
    }
}
