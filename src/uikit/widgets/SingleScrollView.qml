import QtQuick
import Tamrix.UiKit

// A scroll view around one child. Horizontal views turn the mouse wheel sideways, at once.
Flickable {
    id: root
    property real padding: 0
    property bool horizontal: false
    default property alias content: holder.data

    clip: true
    flickableDirection: horizontal ? Flickable.HorizontalFlick : Flickable.VerticalFlick
    boundsBehavior: Flickable.StopAtBounds
    contentWidth: horizontal ? holder.childrenRect.width + 2 * padding : width
    contentHeight: horizontal ? height : holder.childrenRect.height + 2 * padding

    Item {
        id: holder
        x: root.padding
        y: root.padding
        width: root.horizontal ? childrenRect.width : root.width - 2 * root.padding
        height: root.horizontal ? root.height - 2 * root.padding : childrenRect.height
    }

    WheelHandler {
        enabled: root.horizontal
        acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
        onWheel: event => {
            const step = ScrollStep.wheelPixels(event.angleDelta.y, event.pixelDelta.y)
            root.contentX = ScrollStep.target(root.contentX, step, 0,
                                              root.contentWidth - root.width, false)
            event.accepted = true
        }
    }
}
