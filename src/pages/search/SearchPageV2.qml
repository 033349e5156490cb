import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tamrix.Ui

// The page of "/search": the search box in the title bar, the pages of results, and the hot
// cards beside them unless the configuration leaves them out. Right to left.
Item {
    id: page
    objectName: "searchPage"
    property string route
    readonly property alias model: pageModel
    readonly property alias results: resultList
    readonly property bool loaded: firstAnswer
    property bool firstAnswer: false
    // The search box, once the title bar has built it.
    property Item searchBox: null

    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    SearchPageV2Model {
        id: pageModel
        onAnswered: {
            page.firstAnswer = true
            toTop.from = resultList.contentY
            toTop.to = resultList.originY
            toTop.restart()
        }
    }

    // The box takes the keyboard whenever the page is shown. Not while the page is being
    // built: the stack places it afterwards, and the focus it had would be lost on the way.
    function takeKeyboard() {
        if (page.searchBox && page.visible)
            page.searchBox.forceActiveFocus()
    }
    onVisibleChanged: if (visible) Qt.callLater(page.takeKeyboard)
    onSearchBoxChanged: Qt.callLater(page.takeKeyboard)

    Component.onCompleted: pageModel.start()

    NumberAnimation {
        id: toTop
        target: resultList
        property: "contentY"
        duration: 200
        easing.type: Easing.InOutQuad
    }

    FluentApp {
        anchors.fill: parent
        barHeight: 80
        bar: Component {
            SingleAppBarItem {
                // A zero-width joiner after the first letter.
                title: "ئ\u200Dىزدەڭ"
                centerView: Component {
                    Item {
                        TextField {
                            id: box
                            objectName: "searchBox"
                            anchors.centerIn: parent
                            width: 600
                            height: 46
                            LayoutMirroring.enabled: true
                            color: "white"
                            placeholderText: "كىنو ئىسمىنى كىرگۈزۈپ ئىزدەڭ"
                            placeholderTextColor: Theme.placeholder
                            font.family: Theme.fontBody
                            font.pixelSize: Theme.textEmphasis
                            verticalAlignment: TextInput.AlignVCenter
                            leftPadding: 16
                            rightPadding: 16
                            selectByMouse: true
                            background: Rectangle {
                                radius: 8
                                color: Theme.fillSubtle
                            }
                            onAccepted: pageModel.submit(box.text)
                            Component.onCompleted: page.searchBox = box
                        }
                    }
                }
            }
        }

        Item {
            id: body
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            anchors.topMargin: 80
            anchors.bottom: parent.bottom
            width: Math.min(parent.width, 2000)

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 20
                anchors.rightMargin: 20
                spacing: 20

                // First in a mirrored row: the results on the right.
                ListView {
                    id: resultList
                    objectName: "resultList"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredWidth: 5
                    clip: true
                    spacing: 16
                    model: pageModel.results
                    reuseItems: true
                    boundsBehavior: Flickable.DragAndOvershootBounds

                    FlickPaging {
                        id: paging
                        flick: resultList
                        pager: pageModel
                        // The results have no drop.
                        dropShown: false
                    }

                    delegate: SearchResultCard {
                        width: ListView.view.width
                        onClicked: pageModel.openResult(index)
                    }

                    footer: RefFooter {
                        objectName: "refFooter"
                        width: resultList.width
                        visible: page.firstAnswer
                        loadState: paging.footerState
                        onRetry: pageModel.retryLoad()
                    }

                    DiyLoading {
                        anchors.centerIn: parent
                        visible: pageModel.refreshing && pageModel.results.count === 0
                    }
                }

                SearchHotPanel {
                    objectName: "hotPanel"
                    visible: pageModel.hotPanelShown
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredWidth: 2
                    names: pageModel.hotCardNames
                    selected: pageModel.selectedCard
                    entries: pageModel.hotList
                    onCardChosen: (index) => pageModel.selectCard(index)
                    onEntryChosen: (index) => pageModel.openHot(index)
                }
            }

            // Over the results column only: the hot cards stay usable.
            ErrorState {
                parent: resultList
                anchors.fill: parent
                visible: pageModel.failed && !pageModel.refreshing
                onRetry: pageModel.retry()
            }
        }
    }
}
