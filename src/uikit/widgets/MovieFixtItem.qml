import QtQuick
import Tamrix.UiKit

// Cell card of the watch history: the picture down to the caption, the label while the
// configuration allows it, the name, and the watched part when given.
Item {
    id: root
    property var movieId: 0
    property string vPos
    property var isToplam: 0
    property string labels
    property string name
    property var curSec: undefined
    property var progress: undefined
    property var setIndex: undefined
    property real captionHeight: 40
    readonly property bool hovered: mouse.containsMouse

    implicitWidth: 163
    implicitHeight: 280
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: Theme.tileWash
    }

    NetImage {
        objectName: "fixtImage"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: Math.max(0, root.height - root.captionHeight)
        src: CardRules.posterSrc(root.vPos)
        fit: Image.PreserveAspectCrop
        radius: 8
    }

    NetImage {
        objectName: "fixtLabel"
        visible: CardRules.fixtLabelShown(root.labels, AppSession.hasConfig, AppSession.configV)
        x: root.width - width
        width: 50
        height: 50
        src: visible ? CardRules.labelSrc(root.labels) : ""
        fit: Image.PreserveAspectCrop
    }

    Rectangle {
        objectName: "fixtProgress"
        readonly property real fill: CardRules.progressFill(root.progress)
        visible: CardRules.progressShown(root.progress)
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 40
        height: 4.5
        color: Theme.progressTrack
        Rectangle {
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: parent.width * parent.fill
            color: Theme.accent
        }
    }

    Text {
        objectName: "fixtName"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        height: root.captionHeight
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignHCenter
        text: root.name
        color: "white"
        font.pixelSize: Theme.textCaption
        elide: Text.ElideRight
        maximumLineCount: 1
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: AppRoter.showMovieDetail(root.movieId,
                                            CardRules.detailArgs(root.isToplam, root.setIndex, root.curSec))
    }
}
