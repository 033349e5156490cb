import QtQuick
import Tamrix.UiKit

// One glyph of the Material Design Icons font, by name ("home", "magnify", …).
Item {
    id: root
    property string name
    property real size: 24
    property color color: "white"

    implicitWidth: size
    implicitHeight: size

    Text {
        anchors.centerIn: parent
        text: IconFont.glyph(root.name)
        font.family: IconFont.family
        font.pixelSize: root.size
        color: root.color
        renderType: Text.QtRendering
    }
}
