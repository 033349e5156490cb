import QtQuick
import Tamrix.Ui

// The page of "/movieDetail": a title or a collection, its banner and its sections.
Item {
    id: page
    property string route
    // The content or the not-found view is on screen.
    readonly property bool loaded: pageModel.pageState !== MovieDetailPageModel.Loading
    readonly property alias model: pageModel

    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    MovieDetailPageModel {
        id: pageModel
        route: page.route
    }

    FluentApp {
        anchors.fill: parent
        barHeight: 80
        // Opaque: the content scrolls under the title, not through it.
        bar: Component {
            Rectangle {
                objectName: "detailBar"
                color: "black"
                SingleAppBarItem {
                    anchors.fill: parent
                    title: "فىلىم تەپسىلاتى"
                }
            }
        }

        DiyLoading {
            objectName: "detailLoading"
            anchors.centerIn: parent
            visible: pageModel.pageState === MovieDetailPageModel.Loading
        }

        Column {
            objectName: "notFound"
            anchors.centerIn: parent
            visible: pageModel.pageState === MovieDetailPageModel.NotFound && !pageModel.failed

            Image {
                anchors.horizontalCenter: parent.horizontalCenter
                height: 200
                sourceSize.height: 200
                fillMode: Image.PreserveAspectFit
                source: "qrc:/assets/svg/film_rolls_animate.svg"
            }
            Text {
                objectName: "notFoundText"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "بۇ فىلىم تېپىلمىدى"
                color: "white"
                font.pixelSize: Theme.textEmphasis
            }
            Item { width: 1; height: 20 }
            Rectangle {
                objectName: "notFoundBack"
                anchors.horizontalCenter: parent.horizontalCenter
                width: backText.implicitWidth + 40
                height: 36
                radius: 5
                color: backMouse.containsMouse ? Theme.hoverStrong : Theme.fillSubtle
                Text {
                    id: backText
                    anchors.centerIn: parent
                    text: "قايتىش"
                    color: "white"
                    font.pixelSize: Theme.textBody
                }
                MouseArea {
                    id: backMouse
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: pageModel.close()
                }
            }
        }

        // The request failed: a way to load again instead of "not found".
        ErrorState {
            anchors.fill: parent
            anchors.topMargin: 80
            visible: pageModel.failed
            onRetry: pageModel.retry()
        }

        Flickable {
            id: scroller
            objectName: "detailContent"
            anchors.fill: parent
            visible: pageModel.pageState === MovieDetailPageModel.Content
            contentHeight: body.height
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: body
                width: Math.min(scroller.width, 1920)
                x: (scroller.width - width) / 2

                Item { width: 1; height: 80 }
                DetailBanner {
                    objectName: "detailBanner"
                    width: parent.width
                    detail: pageModel
                    onDescriptionClicked: descriptionDialog.open()
                }
                Item { width: 1; height: 10 }
                DetailSections {
                    objectName: "detailSections"
                    width: parent.width
                    detail: pageModel
                    onAllEpisodesClicked: episodeDialog.open()
                }
                Item { width: 1; height: 30 }
            }

            NumberAnimation {
                id: toTop
                target: scroller
                property: "contentY"
                duration: 200
                easing.type: Easing.Bezier
                easing.bezierCurve: [0.25, 0.1, 0.25, 1.0, 1.0, 1.0]
            }
        }
    }

    Connections {
        target: pageModel
        function onScrollToTop() {
            toTop.stop()
            // Already there: no animation, so a click right after the answer is not taken
            // for a touch on a moving list.
            if (scroller.contentY !== scroller.originY) {
                toTop.to = scroller.originY
                toTop.start()
            }
        }
    }

    MovieDescriptionDialog {
        id: descriptionDialog
        objectName: "descriptionDialog"
        detail: pageModel
        text: pageModel.description
    }

    EpisodeListDialog {
        id: episodeDialog
        objectName: "episodeDialog"
        detail: pageModel
    }
}
