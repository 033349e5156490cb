import QtQuick
import QtQuick.Layouts
import Tamrix.Ui

// The main tab page: the chosen catalogue page on the left, the side panel with the
// user, the search entry and the seven tabs on the right.
FluentApp {
    id: root
    objectName: "indexPage"
    barHeight: 30
    bar: Component { AppBarItem {} }

    readonly property alias model: pageModel
    // The shown home feed has put its first page on screen.
    readonly property bool feedLoaded: pageLoader.item !== null && pageLoader.item.loaded === true

    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    IndexPageModel { id: pageModel }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        // First in a mirrored row: on the right.
        Item {
            id: sidePanel
            objectName: "sidePanel"
            Layout.preferredWidth: 200
            Layout.fillHeight: true

            ColumnLayout {
                anchors.fill: parent
                anchors.topMargin: 30
                spacing: 0

                // User view: avatar, name, status; a click signs in or opens the user centre.
                Item {
                    id: userView
                    objectName: "userView"
                    Layout.preferredWidth: 170
                    Layout.alignment: Qt.AlignHCenter
                    implicitHeight: userColumn.implicitHeight

                    Column {
                        id: userColumn
                        anchors.horizontalCenter: parent.horizontalCenter
                        anchors.bottom: parent.bottom
                        spacing: 0

                        NetImage {
                            objectName: "userAvatar"
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 60
                            height: 60
                            radius: 60
                            fit: Image.PreserveAspectCrop
                            src: pageModel.userAvatar
                            fallback: Component {
                                Image {
                                    source: "qrc:/assets/images/user_center.png"
                                    sourceSize: Qt.size(60, 60)
                                    fillMode: Image.PreserveAspectFit
                                }
                            }
                        }
                        Item { width: 1; height: 10 }
                        Text {
                            objectName: "userName"
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: Math.min(implicitWidth, 170)
                            text: pageModel.userName
                            color: "white"
                            font.pixelSize: Theme.textEmphasis
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignHCenter
                        }
                        Text {
                            objectName: "userStatus"
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: pageModel.userStatus
                            color: "white"
                            font.pixelSize: Theme.textCaption
                            font.bold: true
                            horizontalAlignment: Text.AlignHCenter
                        }
                    }

                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: pageModel.openUser()
                    }
                }

                // Search entry.
                Item {
                    objectName: "search"
                    Layout.fillWidth: true
                    Layout.topMargin: 20
                    Layout.bottomMargin: 20
                    implicitHeight: 36

                    Row {
                        anchors.centerIn: parent
                        spacing: 6
                        Icon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "magnify"
                            size: 18
                            color: Theme.textMuted
                        }
                        Text {
                            objectName: "searchText"
                            anchors.verticalCenter: parent.verticalCenter
                            // A zero-width joiner after the first letter.
                            text: "ئ\u200Dىزدەڭ"
                            color: Theme.textMuted
                            font.pixelSize: Theme.textEmphasis
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: pageModel.openSearch()
                    }
                }

                // Tab list: scrolls when it does not fit, 50 of space after it.
                Flickable {
                    id: tabList
                    objectName: "tabList"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    contentWidth: width
                    contentHeight: tabColumn.height + 50

                    Column {
                        id: tabColumn
                        width: tabList.width

                        Repeater {
                            model: pageModel.tabs
                            delegate: Rectangle {
                                id: tabItem
                                required property var modelData
                                required property int index
                                readonly property bool selected: pageModel.selectedTab === index + 1
                                objectName: "tab" + (index + 1)
                                width: tabColumn.width
                                height: 52
                                color: hover.hovered ? Theme.fill : "transparent"

                                HoverHandler { id: hover }

                                // Mirrored: the icon sits at the right edge, the title 12 to its left.
                                Row {
                                    anchors.left: parent.left
                                    anchors.leftMargin: 20
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 12
                                    Icon {
                                        anchors.verticalCenter: parent.verticalCenter
                                        name: tabItem.modelData.icon
                                        size: 24
                                        color: tabItem.selected ? "white" : Theme.textMuted
                                    }
                                    Text {
                                        objectName: "tabTitle"
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: tabItem.modelData.title
                                        font.family: Theme.fontTitle
                                        // The family maps to UKIJ Tuz Kitab; its bold face is the look the name asks for.
                                        font.bold: true
                                        font.pixelSize: Theme.textTitle
                                        color: tabItem.selected ? Theme.accent : Theme.textMuted
                                    }
                                }

                                MouseArea {
                                    anchors.fill: parent
                                    cursorShape: Qt.PointingHandCursor
                                    onClicked: pageModel.selectTab(tabItem.index + 1)
                                }
                            }
                        }
                    }
                }
            }
        }

        // Page area: only the shown page exists.
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true

            Loader {
                id: pageLoader
                objectName: "pageLoader"
                anchors.fill: parent
                // Changes only while no page exists, so a page never sees another feed id.
                property int shownFeed: 0
                sourceComponent: feedPage
            }

            Connections {
                target: pageModel
                // A new tab or new filter parameters: build the page afresh.
                function onPageGenerationChanged() {
                    pageLoader.active = false
                    pageLoader.shownFeed = pageModel.feedId
                    pageLoader.sourceComponent = pageModel.feedId >= 0 ? feedPage
                        : pageModel.pageIndex === 5 ? filterPage
                        : pageModel.pageIndex === 6 ? recommendPage : emptyPage
                    pageLoader.active = true
                }
            }
        }
    }

    Component {
        id: feedPage
        DiyIndexPage {
            feedId: pageLoader.shownFeed
            movieType: pageLoader.shownFeed
        }
    }

    Component {
        id: filterPage
        FilterPage { params: pageModel.filterParams }
    }

    Component {
        id: recommendPage
        RecommendPage {}
    }

    Component {
        id: emptyPage
        EmptyPage {}
    }

    Component.onCompleted: pageModel.scheduleUpdatePrompt()
}
