import QtQuick
import Tamrix.Ui
import Tamrix.Player

// The player page: the picture with its loading indicator, and the way back with the
// title's name. The model resolves sources, switches episodes and reports progress.
Item {
    id: root
    objectName: "playerPage"
    property string route
    readonly property alias model: pageModel
    // The control bar and the top buttons; they hide together later on.
    property bool toolBarShown: true

    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    MoviePlayerV3Model {
        id: pageModel
        route: root.route
        view: video
    }

    Component.onCompleted: pageModel.start()

    // The picture: a dim layer with the indicator, the video over it. The indicator shows
    // through the video surface until its first frame.
    Rectangle {
        objectName: "pictureLayer"
        anchors.fill: parent
        color: pageModel.hasPlayer ? Qt.rgba(0, 0, 0, 0.5) : "black"

        DiyLoading {
            objectName: "playerLoading"
            anchors.centerIn: parent
            visible: pageModel.loading || !video.hasFrame
        }

        DiyPlayer {
            id: video
            objectName: "playerView"
            anchors.fill: parent
            visible: pageModel.hasPlayer
            onHasFrameChanged: if (hasFrame) pageModel.onFirstFrame()
        }
    }

    // The way back, with the title's name; slides in from the left with the tool bar.
    FrostedPanel {
        id: backPanel
        objectName: "playerBackPanel"
        // Laid out left to right: chevron, then the name.
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true
        x: root.toolBarShown ? 30 : -width - 10
        y: 30
        opacity: root.toolBarShown ? 1 : 0
        width: backRow.implicitWidth + 20
        height: backRow.implicitHeight + 20
        Behavior on x { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }
        Behavior on opacity { NumberAnimation { duration: 250 } }

        Row {
            id: backRow
            anchors.centerIn: parent
            spacing: 8

            Item {
                objectName: "playerBack"
                width: 28
                height: 28
                anchors.verticalCenter: parent.verticalCenter
                Rectangle {
                    anchors.fill: parent
                    radius: 14
                    color: backHover.hovered ? Qt.rgba(1, 1, 1, 0.2) : "transparent"
                }
                Icon {
                    anchors.centerIn: parent
                    name: "chevron-left"
                    size: 20
                    color: "white"
                }
                HoverHandler { id: backHover; cursorShape: Qt.PointingHandCursor }
                TapHandler { onTapped: pageModel.goBack() }
            }
            Text {
                objectName: "playerTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: pageModel.name
                color: "white"
                font.family: "ALKATIPBasmaTom"
                font.pixelSize: 16
                // The name reads right to left even though the row runs left to right.
                horizontalAlignment: Text.AlignRight
            }
        }
    }
}
