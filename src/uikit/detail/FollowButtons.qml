import QtQuick
import Tamrix.UiKit

// The favourite and subscription toggles of the actor and studio pages; the subscription
// button sits to the right of the favourite one. A refusal shows the server's message.
Row {
    id: root
    property FollowToggles toggles
    // The actor page outlines the favourite button and colours the chosen states green.
    property bool outlined: true
    property string fontFamily: Theme.fontTitle
    readonly property color green: Theme.accent

    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true
    spacing: 12

    component ToggleButton: Rectangle {
        id: button
        property string iconName
        property string label
        property color tint: "white"
        property bool busy: false
        property string family
        signal tapped()
        width: content.implicitWidth + 28
        height: 36
        radius: 5
        // Disabled until the page has its record.
        opacity: !enabled ? 0.4 : busy ? 0.6 : 1
        Row {
            id: content
            anchors.centerIn: parent
            spacing: 6
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: button.iconName
                size: 16
                color: button.tint
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: button.label
                color: button.tint
                font.family: button.family
                font.pixelSize: Theme.textCaption
            }
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: button.tapped()
        }
    }

    ToggleButton {
        objectName: "favouriteToggle"
        enabled: root.toggles ? root.toggles.ready : false
        readonly property bool on: root.toggles ? root.toggles.isCollect : false
        color: root.outlined ? "transparent" : Theme.fill
        border.width: root.outlined ? 1.5 : 0
        border.color: Theme.outline
        iconName: on ? (root.outlined ? "check-circle" : "check") : "plus"
        label: on ? "قوشۇلدى" : "قوشىمەن"
        tint: on && root.outlined ? root.green : "white"
        busy: root.toggles ? root.toggles.busy : false
        family: root.fontFamily
        onTapped: root.toggles.toggleFavourite()
    }
    ToggleButton {
        objectName: "subscribeToggle"
        enabled: root.toggles ? root.toggles.ready : false
        readonly property bool on: root.toggles ? root.toggles.isSubscribe : false
        color: Theme.fill
        iconName: on ? (root.outlined ? "check-circle" : "check") : "cards"
        label: "مۇشتەرى"
        tint: on && root.outlined ? root.green : "white"
        busy: root.toggles ? root.toggles.busy : false
        family: root.fontFamily
        onTapped: root.toggles.toggleSubscribe()
    }

    Connections {
        target: root.toggles
        function onRefused(msg) { if (msg !== "") Toast.show(msg, 0.8) }
    }
}
