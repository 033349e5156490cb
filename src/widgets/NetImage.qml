import QtQuick

// Network picture. Placeholder: the real one resolves the address, caches and clips.
Item {
    property string src: ""
    property int fit: Image.PreserveAspectCrop
    property real radius: 0
    property real padding: 0
    property Component fallback: null
    property bool mirror: false
    Image {
        anchors.fill: parent
        anchors.margins: parent.padding
        fillMode: parent.fit
        mirror: parent.mirror
        asynchronous: true
        source: ""
    }
}
