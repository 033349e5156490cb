import QtQuick
import QtQuick.Controls
import Tamrix.Ui

// "/actorDetail?id=": the actor's header with the toggles and the biography, then the tabs
// the server chooses (shown when the configuration allows), each a page that keeps its
// list: filmographies by kind and the gallery.
Rectangle {
    id: root
    objectName: "actorDetailPage"
    property string route
    readonly property alias model: pageModel
    readonly property alias viewer: viewer
    readonly property bool loaded: pageModel.loaded
    readonly property string fontFamily: Theme.fontTitle
    color: "black"

    ActorDetailPageModel {
        id: pageModel
        route: root.route
    }

    WindowBarContiner {
        anchors.fill: parent

        Item {
            id: body
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, 1920)
            height: parent.height

            DetailTopBar {
                anchors.left: parent.left
                anchors.right: parent.right
                y: 20
                title: "ئاكتيورلار ھەققىدە"
                fontFamily: root.fontFamily
            }

            DetailHeader {
                objectName: "actorHeader"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: 20
                anchors.rightMargin: 20
                y: 80
                picture: pageModel.icon
                name: pageModel.name
                facts: pageModel.facts
                text: pageModel.detail
                textLineHeight: 1.6
                toggles: pageModel.toggles
                fontFamily: root.fontFamily
                onTextClicked: biography.open()
            }

            ActorTabBar {
                id: tabBar
                objectName: "actorTabBar"
                visible: pageModel.tabsShown
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.rightMargin: 20
                y: 280
                height: 50
                tabs: pageModel.tabs
                selected: pageModel.selectedTab
                fontFamily: root.fontFamily
                onTabClicked: (index) => pageModel.selectTab(index)
            }

            SwipeView {
                id: pager
                objectName: "actorPager"
                visible: pageModel.tabsShown
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                y: 330
                height: parent.height - 330
                clip: true
                LayoutMirroring.enabled: true
                LayoutMirroring.childrenInherit: true
                // A tab tap moves the pager at once; a swipe moves the selection.
                onCurrentIndexChanged: pageModel.pagerMoved(currentIndex)
                Component.onCompleted: contentItem.highlightMoveDuration = 0
                Connections {
                    target: pageModel
                    function onSelectedTabChanged() { pager.setCurrentIndex(pageModel.selectedTab) }
                }

                Repeater {
                    model: pageModel.tabs
                    delegate: Loader {
                        id: tabPage
                        required property var modelData
                        required property int index
                        readonly property ActorTabPageModel page: pageModel.tabPage(index)
                        sourceComponent: modelData.gallery ? galleryPage : moviesPage
                        Component {
                            id: moviesPage
                            ActorDetailMoviesWidget { page: tabPage.page }
                        }
                        Component {
                            id: galleryPage
                            GalleryWidget {
                                page: tabPage.page
                                onPictureClicked: (path) => viewer.open(tabPage.page.fullPictureUrl(path))
                            }
                        }
                    }
                }
            }
        }

        Rectangle {
            objectName: "actorLoading"
            anchors.fill: parent
            anchors.topMargin: 80
            color: "black"
            visible: pageModel.loading
            DiyLoading {
                anchors.centerIn: parent
                visible: parent.visible
            }
        }

        // The detail failed: instead of an empty header, a way to load again.
        Rectangle {
            anchors.fill: parent
            anchors.topMargin: 70
            color: "black"
            visible: pageModel.failed && !pageModel.loading
            ErrorState {
                anchors.fill: parent
                fontFamily: root.fontFamily
                onRetry: pageModel.retry()
            }
        }
    }

    TextDialog {
        id: biography
        objectName: "biographyDialog"
        text: pageModel.detail
        pointSize: 16
        lineHeight: 1.7
        minWidth: 500
        maxWidth: 1000
        maxHeight: 600
        fontFamily: root.fontFamily
    }

    GalleryViewer {
        id: viewer
        anchors.fill: parent
    }
}
