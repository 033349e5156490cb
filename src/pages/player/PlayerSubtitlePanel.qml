import QtQuick
import QtQuick.Controls
import Tamrix.Ui

// The subtitle panel: seven pages on one frosted panel (home, languages, style, and the
// background, size, colour and font editors). Hovering it keeps the control bar up.
FrostedPanel {
    id: root
    required property PlayerControlsModel controls
    required property PlayerSubtitleModel subtitles
    required property SubtitleSettingModel setting
    readonly property int page: setting.settingPage

    width: 340
    height: page === 0 ? 206 : page === 1 ? subtitles.langPageHeight : page === 2 ? 380 : 240

    HoverHandler { onPointChanged: root.controls.onHoverPanel() }

    Loader {
        anchors.fill: parent
        anchors.margins: 10
        sourceComponent: root.page === 0 ? homePage : root.page === 1 ? langPage
                       : root.page === 2 ? stylePage : editorPage
    }

    Component {
        id: homePage
        Column {
            objectName: "subtitleHomePage"
            spacing: 8
            Item {
                width: parent.width
                height: 36
                LayoutMirroring.enabled: false
                LayoutMirroring.childrenInherit: true
                PlayerIconButton {
                    objectName: "subtitleGear"
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    width: 32
                    height: 32
                    icon: "settings"
                    iconSize: 20
                    onClicked: root.setting.settingPage = 2
                }
                PlayerPanelHeader {
                    anchors.right: parent.right
                    anchors.rightMargin: 6
                    anchors.verticalCenter: parent.verticalCenter
                    layoutDirection: Qt.RightToLeft
                    icon: "message-text-outline"
                    text: "فىلىم خېتى"
                    textSize: 15
                }
            }
            SubtitleGroup {
                Item {
                    width: parent.width
                    height: 44
                    LayoutMirroring.enabled: false
                    LayoutMirroring.childrenInherit: true
                    Switch {
                        objectName: "subtitleShownSwitch"
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        focusPolicy: Qt.NoFocus
                        checked: root.subtitles.subtitleShown
                        onToggled: root.subtitles.subtitleShown = checked
                    }
                    Text {
                        anchors.right: parent.right
                        anchors.rightMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        text: "فىلىم خېتى كۆرۈنسۇن"
                        color: "white"
                        font.family: Theme.fontBody
                        font.pixelSize: Theme.textBody
                    }
                }
            }
            SubtitleGroup {
                SubtitleSettingRow {
                    objectName: "subtitleDefaultLang"
                    icon: "message-text-outline"
                    title: "سۈكۈتتىكى تىل"
                    value: root.subtitles.defaultLangValue
                    onClicked: { root.subtitles.slot = 0; root.setting.settingPage = 1 }
                }
                SubtitleSeparator {}
                SubtitleSettingRow {
                    objectName: "subtitleOtherLang"
                    icon: "message-text-outline"
                    title: "باشقا تىللار"
                    value: root.subtitles.otherLangValue
                    onClicked: { root.subtitles.slot = 1; root.setting.settingPage = 1 }
                }
            }
        }
    }

    Component {
        id: langPage
        Column {
            objectName: "subtitleLangPage"
            spacing: 8
            SubtitlePageHeader {
                icon: "message-text-outline"
                title: "يېپىق خەت - تىل تاللايمەن"
                onBackClicked: root.setting.settingPage = 0
            }
            Flickable {
                width: parent.width
                height: parent.height - 44
                contentHeight: langColumn.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                Column {
                    id: langColumn
                    width: parent.width
                    spacing: 8
                    Repeater {
                        model: [root.subtitles.selectedRows, root.subtitles.unselectedRows]
                        delegate: SubtitleGroup {
                            id: group
                            required property var modelData
                            visible: modelData.length > 0
                            Repeater {
                                model: group.modelData
                                delegate: SubtitleLangRow {
                                    onToggled: (id, selected) => selected ? root.subtitles.unSelectItem(id)
                                                                          : root.subtitles.selectItem(id)
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: stylePage
        SubtitleStylePage { setting: root.setting }
    }

    Component {
        id: editorPage
        SubtitleEditorPage { setting: root.setting }
    }
}
