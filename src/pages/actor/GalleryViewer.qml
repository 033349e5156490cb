import QtQuick
import QtQuick.Window
import Tamrix.Ui

// One gallery picture at its full size over the whole window, the window full screen
// while it is open. The wheel zooms around the pointer, a drag pans, Escape or the cross
// closes.
Rectangle {
    id: root
    objectName: "galleryViewer"
    // The full-size address; "" keeps the viewer closed.
    property string source
    readonly property bool opened: source !== ""
    property real zoom: 1
    readonly property real minZoom: 0.1
    readonly property real maxZoom: 8
    readonly property alias status: picture.status
    readonly property alias flick: flick
    property int visibilityBefore: Window.Windowed

    color: "black"
    visible: opened
    focus: opened
    z: 100

    function open(url) {
        zoom = 1
        source = url
        if (Window.window) {
            visibilityBefore = Window.window.visibility
            Window.window.visibility = Window.FullScreen
        }
        forceActiveFocus()
    }
    function close() {
        if (!opened)
            return
        source = ""
        if (Window.window && Window.window.visibility === Window.FullScreen)
            Window.window.visibility = visibilityBefore === Window.FullScreen ? Window.Windowed : visibilityBefore
    }
    // Changes the zoom keeping the picture point under (px, py) of the view in place.
    function zoomAt(factor, px, py) {
        const next = Math.max(minZoom, Math.min(maxZoom, zoom * factor))
        const ratio = next / zoom
        const cx = (flick.contentX + px) * ratio - px
        const cy = (flick.contentY + py) * ratio - py
        zoom = next
        flick.contentX = Math.max(0, Math.min(cx, flick.contentWidth - flick.width))
        flick.contentY = Math.max(0, Math.min(cy, flick.contentHeight - flick.height))
    }

    Keys.onEscapePressed: close()

    Flickable {
        id: flick
        anchors.fill: parent
        clip: true
        contentWidth: Math.max(width, picture.implicitWidth * root.zoom)
        contentHeight: Math.max(height, picture.implicitHeight * root.zoom)
        boundsBehavior: Flickable.StopAtBounds

        Image {
            id: picture
            objectName: "viewerPicture"
            source: root.source
            asynchronous: true
            cache: false
            smooth: true
            width: implicitWidth * root.zoom
            height: implicitHeight * root.zoom
            x: (flick.contentWidth - width) / 2
            y: (flick.contentHeight - height) / 2
            // Starts centred on a picture larger than the screen.
            onStatusChanged: if (status === Image.Ready) {
                flick.contentX = Math.max(0, (flick.contentWidth - flick.width) / 2)
                flick.contentY = Math.max(0, (flick.contentHeight - flick.height) / 2)
            }
        }

        WheelHandler {
            onWheel: (event) => {
                root.zoomAt(Math.pow(1.0015, event.angleDelta.y), point.position.x, point.position.y)
                event.accepted = true
            }
        }
    }

    DiyLoading {
        anchors.centerIn: parent
        visible: root.opened && picture.status === Image.Loading
    }

    MouseArea {
        objectName: "viewerClose"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 24
        width: 44
        height: 44
        cursorShape: Qt.PointingHandCursor
        onClicked: root.close()
        Rectangle {
            anchors.fill: parent
            radius: 22
            color: Theme.dim
        }
        Icon {
            anchors.centerIn: parent
            name: "close"
            size: 26
            color: "white"
        }
    }
}
