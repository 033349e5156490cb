import QtQuick
import Tamrix.Ui

// Pages 3 to 6: background, text size, text colour and font. Each choice is stored at once
// and the subtitles follow it.
Column {
    id: root
    required property SubtitleSettingModel setting
    readonly property int page: setting.settingPage
    objectName: "subtitleEditorPage" + page
    spacing: 6

    SubtitlePageHeader {
        icon: root.page === 4 ? "format-size" : root.page === 5 ? "brush" : root.page === 6 ? "format-text" : "monitor"
        title: root.page === 3 ? "تەگلىك" : root.page === 4 ? "خەت چوڭلۇقى" : root.page === 5 ? "خەت رەڭگى" : "خەت شەكلى"
        onBackClicked: root.setting.settingPage = 2
    }

    component Caption: Text {
        width: parent ? parent.width : 300
        color: Theme.textSubtle
        font.family: Theme.fontBody
        font.pixelSize: Theme.textSmall
    }

    // Background.
    Caption { visible: root.page === 3; text: "تەگلىك رەڭگى" }
    SubtitleChoiceRow {
        objectName: "bgColorChoices"
        visible: root.page === 3
        swatches: true
        options: root.setting.bgColors
        current: root.setting.bgColorIndex
        onChosen: (i) => root.setting.bgColorIndex = i
    }
    Item { visible: root.page !== 6; width: 1; height: 14 }
    Caption { visible: root.page === 3; text: "تەگلىك قېنىقلىقى" }
    SubtitleChoiceRow {
        objectName: "bgOpacityChoices"
        visible: root.page === 3
        options: root.setting.opacities
        current: root.setting.bgOpacityIndex
        onChosen: (i) => root.setting.bgOpacityIndex = i
    }

    // Text size.
    Caption { visible: root.page === 4; text: "سۈكۈتتىكى تىل چوڭلۇقى" }
    SubtitleChoiceRow {
        objectName: "ugSizeChoices"
        visible: root.page === 4
        options: root.setting.sizes
        current: root.setting.ugSizeIndex
        onChosen: (i) => root.setting.ugSizeIndex = i
    }
    Caption { visible: root.page === 4; text: "باشقا تىللار چوڭلۇقى" }
    SubtitleChoiceRow {
        objectName: "otherSizeChoices"
        visible: root.page === 4
        options: root.setting.sizes
        current: root.setting.otherSizeIndex
        onChosen: (i) => root.setting.otherSizeIndex = i
    }

    // Text colour.
    Caption { visible: root.page === 5; text: "سۈكۈتتىكى تىل رەڭگى" }
    SubtitleChoiceRow {
        objectName: "ugColorChoices"
        visible: root.page === 5
        swatches: true
        options: root.setting.textColors
        current: root.setting.ugColorIndex
        onChosen: (i) => root.setting.ugColorIndex = i
    }
    Caption { visible: root.page === 5; text: "باشقا تىللار رەڭگى" }
    SubtitleChoiceRow {
        objectName: "otherColorChoices"
        visible: root.page === 5
        swatches: true
        options: root.setting.textColors
        current: root.setting.otherColorIndex
        onChosen: (i) => root.setting.otherColorIndex = i
    }

    // Font: each name written in its own face.
    ListView {
        objectName: "fontChoices"
        visible: root.page === 6
        width: parent.width
        height: 180
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: root.setting.fonts
        delegate: Item {
            id: fontRow
            required property int index
            required property var modelData
            objectName: "font_" + index
            width: ListView.view.width
            height: 44
            LayoutMirroring.enabled: false
            LayoutMirroring.childrenInherit: true
            Image {
                anchors.left: parent.left
                anchors.leftMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                width: 30
                height: 30
                sourceSize: Qt.size(30, 30)
                source: "qrc:/assets/svg/subtitle/"
                        + (fontRow.index === root.setting.fontIndex ? "font_select" : "font_unselect") + ".svg"
            }
            Text {
                anchors.right: parent.right
                anchors.rightMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                text: fontRow.modelData.label
                color: "white"
                font.family: fontRow.modelData.family
                font.pixelSize: Theme.textLarge
            }
            TapHandler { onTapped: root.setting.fontIndex = fontRow.index }
            HoverHandler { cursorShape: Qt.PointingHandCursor }
        }
    }
}
