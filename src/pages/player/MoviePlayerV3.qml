import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Tamrix.Ui
import Tamrix.Player

// The player page, in layers from the bottom: the picture (which takes the clicks, drags,
// double clicks and pinches), the subtitles, the drag-seek indicator, the panels and the
// control bar, the way back with the title's name, and the way out of the mini window.
// The page model resolves sources, switches episodes and reports progress; the controls
// model decides what the controls do. The page keeps the keyboard focus.
Item {
    id: root
    objectName: "playerPage"
    property string route
    readonly property alias model: pageModel
    readonly property alias controls: controlsModel
    readonly property alias subtitles: subtitleModel
    readonly property alias subtitleSetting: subtitleSetting
    readonly property bool toolBarShown: controlsModel.toolBarShown

    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true
    focus: true

    MoviePlayerV3Model {
        id: pageModel
        route: root.route
        view: video
    }

    PlayerControlsModel {
        id: controlsModel
        page: pageModel
        window: root.Window.window
    }

    PlayerSubtitleModel {
        id: subtitleModel
        page: pageModel
    }

    SubtitleSettingModel {
        id: subtitleSetting
    }

    PlayerMediaKeys {
        id: mediaKeys
        controls: controlsModel
    }

    Component.onCompleted: {
        pageModel.start()
        controlsModel.start()
        root.forceActiveFocus()
        // Once the page stands in the window, whatever held the focus before lets go.
        Qt.callLater(root.reclaimFocus)
    }
    Component.onDestruction: {
        mediaKeys.dispose()
        controlsModel.dispose()
    }

    // Press and release both go to the controls: they act on release and on repeats.
    Keys.onPressed: (event) => { event.accepted = controlsModel.onKey(event.key, true, event.isAutoRepeat) }
    Keys.onReleased: (event) => { event.accepted = controlsModel.onKey(event.key, false, event.isAutoRepeat) }

    // Focus comes back to the page whenever it goes anywhere but a dialog (dialogs live in
    // the window's overlay and keep it while they are open).
    function contains(outer, item) {
        for (let i = item; i; i = i.parent) {
            if (i === outer)
                return true
        }
        return false
    }
    function reclaimFocus() {
        const w = root.Window.window
        if (!w || !root.visible)
            return
        const item = w.activeFocusItem
        if (item && (contains(root, item) || contains(root.Overlay.overlay, item)))
            return
        root.forceActiveFocus()
    }
    Connections {
        target: root.Window.window
        function onActiveFocusItemChanged() { Qt.callLater(root.reclaimFocus) }
    }
    onVisibleChanged: Qt.callLater(root.reclaimFocus)

    // 1. The picture: a dim layer with the indicator, the video over it. The indicator shows
    // through the video surface until its first frame.
    Rectangle {
        objectName: "pictureLayer"
        anchors.fill: parent
        color: pageModel.hasPlayer ? Theme.dim : "black"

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

        MouseArea {
            id: pictureArea
            objectName: "pictureArea"
            anchors.fill: parent
            property bool dragged: false
            onPressed: (mouse) => { dragged = false; controlsModel.onPointerPress(mouse.x) }
            onPositionChanged: (mouse) => controlsModel.onPointerMove(mouse.x)
            onReleased: (mouse) => { dragged = controlsModel.onPointerRelease(mouse.x) }
            // A click waits to see that it is not the first of a double click.
            onClicked: if (!dragged) tapDelay.restart()
            onDoubleClicked: {
                tapDelay.stop()
                controlsModel.onFullScreen()
            }
        }
        Timer {
            id: tapDelay
            interval: Qt.styleHints.mouseDoubleClickInterval
            onTriggered: controlsModel.onTapScreen()
        }
        PinchHandler {
            target: null
            onActiveScaleChanged: if (active) controlsModel.onPinch(activeScale)
        }
    }

    // 2. Subtitles, 30 from the sides and 40 from the bottom; lifted clear of the control bar
    // while it shows. The switch hides them without unloading the tracks. The mini window has
    // no bar: the layer takes all the height below the way out, and the text shrinks with the
    // window (half size at 300 x 200) so that two tracks still fit.
    Item {
        id: subtitleLayer
        objectName: "subtitleLayer"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 30
        anchors.rightMargin: 30
        anchors.bottomMargin: 40
        height: controlsModel.miniMode ? Math.max(0, parent.height - anchors.bottomMargin - 40) : parent.height / 2
        visible: subtitleModel.subtitleShown
        transform: Translate {
            y: root.toolBarShown ? -60 : 0
            Behavior on y { NumberAnimation { duration: 300 } }
        }

        SubtitleBox {
            objectName: "subtitleBox"
            anchors.fill: parent
            texts: subtitleModel.texts
            fontFamily: subtitleSetting.fontFamily
            firstFontSize: subtitleSetting.ugFontSize
            otherFontSize: subtitleSetting.otherFontSize
            firstColor: subtitleSetting.ugTextColor
            otherColor: subtitleSetting.otherTextColor
            boxColor: subtitleSetting.boxColor
            textScale: controlsModel.miniMode ? Math.max(0.5, Math.min(1, root.width / 600, root.height / 400)) : 1
        }
    }

    // 3. Dragging across the picture.
    PlayerDragSeek {
        objectName: "playerDragSeek"
        anchors.centerIn: parent
        controls: controlsModel
        visible: controlsModel.dragSeeking
    }

    // 4. The controls. Panels placed from the right edge take an x, which the page's
    // mirroring leaves alone (a mirrored right anchor would put them on the left).
    // Where the bar sits, moving the mouse brings it back.
    Item {
        objectName: "playerBarArea"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 30 + bar.height
        HoverHandler { onPointChanged: controlsModel.onHoverBar() }
    }

    PlayerPanelSlide {
        objectName: "playerSpeedPanel"
        x: parent.width - width - 30
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 120
        width: 200
        height: 310
        shown: controlsModel.speedListShown
        fromX: 40
        PlayerSpeedPanel { controls: controlsModel }
    }

    PlayerPanelSlide {
        objectName: "playerQualityPanel"
        x: parent.width - width - 30
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 120
        width: qualtyPanel.width
        height: qualtyPanel.height
        shown: controlsModel.qualityPanelShown
        fromX: 40
        PlayerQualtyPanel { id: qualtyPanel; controls: controlsModel; page: pageModel }
    }

    PlayerPanelSlide {
        objectName: "playerKisimPanel"
        x: parent.width - width - 30
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.topMargin: 120
        anchors.bottomMargin: 100
        width: 392
        shown: controlsModel.kisimListShown
        fromX: 60
        PlayerKisimPanel { anchors.fill: parent; controls: controlsModel; page: pageModel }
    }

    PlayerPanelSlide {
        objectName: "playerSubtitlePanel"
        x: parent.width - width - 30
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 120
        width: subtitlePanel.width
        height: subtitlePanel.height
        shown: controlsModel.subtitlePanelShown && subtitleModel.hasTracks
        fromX: 40
        PlayerSubtitlePanel {
            id: subtitlePanel
            controls: controlsModel
            subtitles: subtitleModel
            setting: subtitleSetting
        }
    }

    PlayerPanelSlide {
        objectName: "playerVolumePanel"
        x: parent.width - width - (subtitleModel.hasTracks ? 177 : 117)
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 100
        width: 30
        height: 120
        shown: controlsModel.volumeShown
        fromY: 30
        PlayerVolumePanel { controls: controlsModel }
    }

    PlayerPanelSlide {
        objectName: "playerTopButtons"
        x: parent.width - width - 30
        anchors.top: parent.top
        anchors.topMargin: 30
        width: topButtons.implicitWidth
        height: topButtons.implicitHeight
        shown: controlsModel.toolBarShown
        fromX: 60
        PlayerTopButtons { id: topButtons; controls: controlsModel }
    }

    PlayerPanelSlide {
        objectName: "playerControlBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 30
        height: bar.implicitHeight
        shown: controlsModel.toolBarShown
        fromY: 90
        PlayerControlBar {
            id: bar
            anchors.fill: parent
            controls: controlsModel
            page: pageModel
            hasSubtitles: subtitleModel.hasTracks
            // The button always opens on the panel's first page.
            onSubtitleClicked: { subtitleSetting.settingPage = 0; controlsModel.onSubtitleButton() }
        }
    }

    // 5. The way back, with the title's name; slides in from the left with the tool bar.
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
                    color: backHover.hovered ? Theme.hoverButton : "transparent"
                }
                Icon {
                    anchors.centerIn: parent
                    name: "chevron-left"
                    size: 20
                    color: "white"
                }
                HoverHandler { id: backHover; cursorShape: Qt.PointingHandCursor }
                TapHandler { gesturePolicy: TapHandler.ReleaseWithinBounds; onTapped: pageModel.goBack() }
            }
            Text {
                objectName: "playerTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: pageModel.name
                color: "white"
                font.family: Theme.fontBody
                font.pixelSize: Theme.textEmphasis
                // The name reads right to left even though the row runs left to right.
                horizontalAlignment: Text.AlignRight
            }
        }
    }

    // 6. Out of the mini window.
    PlayerIconButton {
        objectName: "playerLeaveMini"
        x: parent.width - width - 10
        anchors.top: parent.top
        anchors.topMargin: 10
        visible: controlsModel.miniMode
        icon: "open-in-new"
        iconSize: 24
        iconRotation: 90
        opacity: 0.7
        onClicked: controlsModel.leaveMiniMode()
    }
}
