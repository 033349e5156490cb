import QtQuick
import Tamrix.Ui

// Close and minimise for the frameless window: two small round buttons.
Row {
    id: root
    signal closeClicked()
    signal minimizeClicked()
    spacing: 8

    HoverHandler { id: hover }

    Repeater {
        model: [
            { key: "close", color: Theme.windowClose, icon: "close" },
            { key: "minimize", color: Theme.windowMinimize, icon: "minus" }
        ]
        delegate: Rectangle {
            required property var modelData
            objectName: "windowButton_" + modelData.key
            width: 12
            height: 12
            radius: 6
            color: modelData.color
            Icon {
                anchors.centerIn: parent
                name: parent.modelData.icon
                size: 10
                color: Theme.windowButtonGlyph
                visible: hover.hovered
            }
            TapHandler {
                onTapped: parent.modelData.key === "close" ? root.closeClicked() : root.minimizeClicked()
            }
        }
    }
}
