import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamrix.Ui

// The update dialog: release notes, then the download with its progress. Right to left.
Rectangle {
    id: root
    objectName: "updateDialog"
    signal finished(var result)
    property var dialogArgs
    readonly property alias controller: update
    // A forced update can only be left once its installer is here.
    readonly property bool dismissable: update.dismissable

    implicitWidth: 600
    implicitHeight: 420
    color: Theme.dialog
    radius: 14
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    UpdateContinerModel {
        id: update
        onCloseRequested: root.finished(null)
    }

    component PlainText: Text {
        color: "white"
        font.family: Theme.fontBody
        font.pixelSize: Theme.textEmphasis
    }

    component DialogButton: Rectangle {
        id: button
        property alias text: buttonLabel.text
        property color fill: Theme.fillRaised
        property color hoverFill: Theme.fillHigh
        signal clicked
        implicitWidth: Math.max(buttonLabel.implicitWidth + 48, 140)
        implicitHeight: 44
        radius: 8
        color: buttonArea.containsMouse && enabled ? hoverFill : fill
        opacity: enabled ? 1 : 0.45
        PlainText {
            id: buttonLabel
            anchors.centerIn: parent
            font.pixelSize: Theme.textLarge
        }
        MouseArea {
            id: buttonArea
            anchors.fill: parent
            hoverEnabled: true
            enabled: button.enabled
            cursorShape: Qt.PointingHandCursor
            onClicked: button.clicked()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 10
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        spacing: 12

        // At the reading start (the right), like the notes and the buttons.
        Column {
            id: header
            Layout.fillWidth: true
            Layout.topMargin: 10
            spacing: 4
            PlainText {
                objectName: "updateTitle"
                width: header.width
                horizontalAlignment: Text.AlignLeft
                text: "يېڭىلاش ئەسكەرتمىسى"
                font.pixelSize: Theme.textDisplay
            }
            PlainText {
                objectName: "updateVersion"
                width: header.width
                horizontalAlignment: Text.AlignLeft
                text: " نەشىرى: " + update.versionName
                opacity: 0.5
            }
        }

        // Notes, and over them the download's progress once it has started.
        Rectangle {
            id: notesBox
            objectName: "updateNotes"
            Layout.fillWidth: true
            Layout.preferredHeight: 220
            color: Theme.updateNotes
            radius: 6
            border.width: 2
            border.color: Theme.updateNotesBorder

            Flickable {
                id: notesScroll
                anchors.fill: parent
                anchors.margins: 20
                clip: true
                contentWidth: width
                contentHeight: notesColumn.height
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                Column {
                    id: notesColumn
                    width: notesScroll.width
                    spacing: 6
                    PlainText {
                        objectName: "updateTime"
                        width: parent.width
                        // Digits alone would start at the left; the box reads from the right.
                        horizontalAlignment: Text.AlignLeft
                        text: update.time
                        color: Theme.textUpdateMuted
                    }
                    Repeater {
                        model: update.notes
                        delegate: PlainText {
                            required property string modelData
                            objectName: "updateNote"
                            width: notesColumn.width
                            text: modelData
                            color: Theme.textUpdateMuted
                            wrapMode: Text.WordWrap
                            horizontalAlignment: Text.AlignJustify
                        }
                    }
                }
            }

            Rectangle {
                objectName: "updateProgressLayer"
                anchors.fill: parent
                visible: update.started
                color: Theme.updateProgressVeil
                radius: 6

                ColumnLayout {
                    anchors.fill: parent
                    anchors.margins: 20
                    spacing: 14
                    Item { Layout.fillHeight: true }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        PlainText {
                            objectName: "updateStatusText"
                            Layout.fillWidth: true
                            text: update.statusText
                            wrapMode: Text.WordWrap
                        }
                        PlainText {
                            objectName: "updateProgressText"
                            text: update.progressText
                            color: Theme.accent
                            font.family: Theme.fontFiguresSansm
                        }
                    }
                    Rectangle {
                        objectName: "updateProgressTrack"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 18
                        radius: 10
                        color: Theme.fillRaised
                        Rectangle {
                            objectName: "updateProgressBar"
                            anchors.top: parent.top
                            anchors.bottom: parent.bottom
                            anchors.left: parent.left
                            width: parent.width * update.progress
                            radius: 10
                            color: Theme.actionBlue
                        }
                    }
                    Item { Layout.fillHeight: true }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: 50
            spacing: 20
            Item { Layout.fillWidth: true }
            DialogButton {
                objectName: "updateLaterButton"
                visible: update.dismissable
                text: "كىيىنچە يېڭىلاي"
                onClicked: update.actionClose()
            }
            DialogButton {
                objectName: "updateNowButton"
                // Off while a download runs; on again after one that failed, to try again.
                enabled: update.canDownload
                text: "يېڭىلاي"
                fill: Theme.actionBlue
                hoverFill: Theme.actionBlueHover
                onClicked: update.actionDownloadApp()
            }
            Item { Layout.fillWidth: true }
        }
    }
}
