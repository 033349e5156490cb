import QtQuick
import QtQuick.Controls
import Tamrix.Ui

// Page 2: the style in short, each row opening its editor, and the way back to the defaults.
Column {
    id: root
    required property SubtitleSettingModel setting
    objectName: "subtitleStylePage"
    spacing: 8

    SubtitlePageHeader {
        icon: "settings"
        title: "فىلىم خېتى تەڭشىكى"
        onBackClicked: root.setting.settingPage = 0
    }
    SubtitleGroup {
        SubtitleSettingRow {
            objectName: "styleFont"
            icon: "format-text"
            title: "خەت شەكلى"
            value: root.setting.fontValue
            onClicked: root.setting.settingPage = 6
        }
    }
    SubtitleGroup {
        SubtitleSettingRow {
            objectName: "styleColor"
            icon: "brush"
            title: "خەت رەڭگى"
            value: root.setting.colorValue
            onClicked: root.setting.settingPage = 5
        }
        SubtitleSeparator {}
        SubtitleSettingRow {
            objectName: "styleSize"
            icon: "format-size"
            title: "خەت چوڭلۇقى"
            value: root.setting.sizeValue
            onClicked: root.setting.settingPage = 4
        }
    }
    SubtitleGroup {
        SubtitleSettingRow {
            objectName: "styleBgColor"
            icon: "monitor"
            title: "تەگلىك رەڭ"
            value: root.setting.bgColorValue
            onClicked: root.setting.settingPage = 3
        }
        SubtitleSeparator {}
        SubtitleSettingRow {
            objectName: "styleBgOpacity"
            icon: "brightness-6"
            title: "تەگلىك ئېنىقلىقى"
            value: root.setting.bgOpacityValue
            onClicked: root.setting.settingPage = 3
        }
    }
    SubtitleGroup {
        SubtitleSettingRow {
            id: restoreRow
            objectName: "styleRestore"
            icon: "refresh"
            title: "سۈكۈتتىكى ھالىتىگە ئەكىلىمەن"
            titleColor: Theme.danger
            chevron: false
            onClicked: confirm.open()
        }
    }

    // The confirmation bubble, anchored to the restore row.
    Popup {
        id: confirm
        objectName: "restoreConfirm"
        parent: restoreRow
        x: (restoreRow.width - width) / 2
        y: -height - 6
        width: 260
        padding: 14
        modal: false
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        background: Rectangle { radius: 10; color: Theme.fill; border.color: Theme.hairlineStrong }
        contentItem: Column {
            spacing: 12
            Text {
                width: confirm.availableWidth
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: "ئەسلىگە قايتۇرۇشنى جەزىملەشتۈرەمسىز؟"
                color: "white"
                font.family: Theme.fontBody
                font.pixelSize: Theme.textBody
                font.bold: true
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 12
                Button {
                    objectName: "restoreNo"
                    text: "ياق"
                    font.family: Theme.fontBody
                    onClicked: confirm.close()
                }
                Button {
                    objectName: "restoreYes"
                    text: "ھەئە"
                    font.family: Theme.fontBody
                    palette.buttonText: Theme.danger
                    onClicked: { confirm.close(); root.setting.restoreDefaults() }
                }
            }
        }
    }
}
