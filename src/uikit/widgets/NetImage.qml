import QtQuick
import Tamrix.UiKit

// A network picture sized by width/height. The address goes through Utile.getHandleSrc;
// nothing is drawn while it loads; an empty address or a failure shows `fallback`
// (or nothing, keeping the box). `padding` insets the picture inside the box.
Item {
    id: root
    property string src: ""
    property int fit: Image.PreserveAspectCrop
    property real radius: 0
    property real padding: 0
    property Component fallback: null
    property bool mirror: false
    readonly property bool failed: src === "" || view.status === NetImageView.Error
    readonly property bool ready: view.status === NetImageView.Ready

    NetImageView {
        id: view
        anchors.fill: parent
        anchors.margins: root.padding
        visible: root.src !== ""
        source: root.src === "" ? "" : Utile.getHandleSrc(root.src)
        fillMode: root.fit
        radius: root.radius
        mirror: root.mirror
    }

    Loader {
        anchors.fill: parent
        anchors.margins: root.padding
        active: root.fallback !== null && root.failed
        sourceComponent: root.fallback
    }
}
