import QtQuick
import Tamrix.Ui

// The buttons at the top right: pin, mini window, full screen, fit and, for a series, the
// episodes. Right to left like the page, so the pin is the outermost.
Row {
    id: root
    required property PlayerControlsModel controls
    spacing: 6

    PlayerIconButton {
        objectName: "playerPin"
        icon: root.controls.alwaysOnTop ? "pin-off" : "pin"
        onClicked: root.controls.onPinButton()
    }
    PlayerIconButton {
        objectName: "playerMini"
        icon: "open-in-app"
        onClicked: root.controls.enterMiniMode()
    }
    PlayerIconButton {
        objectName: "playerFullScreen"
        icon: root.controls.fullScreen ? "fullscreen-exit" : "fullscreen"
        iconSize: 28
        onClicked: root.controls.onFullScreenButton()
    }
    PlayerIconButton {
        objectName: "playerFit"
        icon: "relative-scale"
        onClicked: root.controls.toggleVideoFit()
    }
    PlayerIconButton {
        objectName: "playerKisimButton"
        visible: root.controls.episodeButtonShown
        icon: "view-grid"
        onClicked: root.controls.onKisimButton()
    }
}
