import QtQuick
import Tamrix.Ui

// "/studioDetail?id=": the studio's header with the toggles and its description, then its
// titles in sections, one scrolling row each.
Rectangle {
    id: root
    objectName: "studioDetailPage"
    property string route
    readonly property alias model: pageModel
    readonly property bool loaded: pageModel.loaded
    readonly property string fontFamily: Theme.fontTitle
    color: "black"

    StudioDetailPageModel {
        id: pageModel
        route: root.route
    }

    WindowBarContiner {
        anchors.fill: parent

        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, 1200)
            height: parent.height - 30

            DetailTopBar {
                anchors.left: parent.left
                anchors.right: parent.right
                y: 20
                title: "سىتۇدىيە ھەققىدە"
                fontFamily: root.fontFamily
            }

            DetailHeader {
                objectName: "studioHeader"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: 20
                anchors.rightMargin: 20
                y: 80
                picture: pageModel.picture
                name: pageModel.name
                text: pageModel.detail
                textLineHeight: 1.8
                toggles: pageModel.toggles
                outlinedToggles: false
                pictureFit: Image.PreserveAspectFit
                fontFamily: root.fontFamily
                onTextClicked: description.open()
            }

            Flickable {
                id: sections
                objectName: "studioSections"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                y: 300
                height: parent.height - 300
                clip: true
                contentWidth: width
                contentHeight: column.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                LayoutMirroring.enabled: true
                LayoutMirroring.childrenInherit: true

                Column {
                    id: column
                    width: sections.width
                    Repeater {
                        model: pageModel.sections
                        delegate: Column {
                            id: section
                            required property var modelData
                            objectName: "studioSection"
                            width: column.width
                            DiyDevider {
                                width: parent.width
                                title: section.modelData.title
                            }
                            MovieItemsContiner {
                                objectName: "studioSectionRow"
                                width: parent.width
                                items: section.modelData.data
                            }
                        }
                    }
                }
            }
        }

        Rectangle {
            objectName: "studioLoading"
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
        id: description
        objectName: "descriptionDialog"
        text: pageModel.detail
        pointSize: 14
        lineHeight: 1.7
        minWidth: 700
        maxWidth: 1200
        maxHeight: 600
        fontFamily: root.fontFamily
    }
}
