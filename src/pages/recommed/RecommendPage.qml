import QtQuick
import Tamrix.Ui

// The my-lists tab: a segmented bar of four lists, and the chosen list's groups as lines of
// cards or of round pictures. Asks for sign-in when the service wants it.
Item {
    id: root
    objectName: "recommendPage"
    readonly property alias model: pageModel
    readonly property bool loaded: pageModel.loaded

    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    RecommendPageModel { id: pageModel }

    Component.onCompleted: pageModel.refresh()

    // The segment bar, in its own left-to-right order: the history at the right.
    Rectangle {
        id: segmentBar
        objectName: "segmentBar"
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true
        anchors.horizontalCenter: parent.horizontalCenter
        y: 30
        width: Math.min(parent.width - 40, segmentRow.implicitWidth + 8)
        height: 44
        radius: 50
        color: Theme.segmentBar

        Row {
            id: segmentRow
            anchors.centerIn: parent
            Repeater {
                model: pageModel.segments
                delegate: Rectangle {
                    id: segment
                    required property var modelData
                    required property int index
                    readonly property bool selected: pageModel.selectedSegment === index
                    objectName: "segment" + index
                    width: 150
                    height: 36
                    radius: 18
                    color: selected ? Theme.accent : "transparent"
                    // Reading order: the text, then 3 further the icon.
                    Row {
                        LayoutMirroring.enabled: true
                        anchors.centerIn: parent
                        spacing: 3
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: segment.modelData.text
                            color: "white"
                            font.pixelSize: Theme.textLabel
                        }
                        Icon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: segment.modelData.icon
                            size: 18
                            color: Theme.textSubtle
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: pageModel.selectSegment(segment.index)
                    }
                }
            }
        }
    }

    ListView {
        id: groupList
        objectName: "groupList"
        anchors.fill: parent
        anchors.topMargin: 86
        clip: true
        model: pageModel.shownGroups
        boundsBehavior: Flickable.DragAndOvershootBounds
        // The lists come whole: a pull reloads them, the end asks for nothing.
        FlickPaging {
            flick: groupList
            pager: pageModel
            pageEnd: false
            dropTurns: false
        }

        delegate: Column {
            id: group
            required property var modelData
            objectName: "group"
            width: ListView.view.width

            DiyDevider {
                width: parent.width
                title: group.modelData.lable
                showAll: false
            }
            Loader {
                width: parent.width
                sourceComponent: group.modelData.kind === "titles" ? titleLine : personLine
            }
            Item { width: 1; height: 10 }

            Component {
                id: titleLine
                MovieItems {
                    objectName: "titleLine"
                    width: group.width
                    items: group.modelData.items
                }
            }
            Component {
                id: personLine
                ListView {
                    objectName: "personLine"
                    width: group.width
                    height: 140
                    orientation: ListView.Horizontal
                    clip: true
                    spacing: 20
                    leftMargin: 20
                    rightMargin: 20
                    boundsBehavior: Flickable.StopAtBounds
                    model: group.modelData.items
                    delegate: MouseArea {
                        id: person
                        required property var modelData
                        objectName: "personPicture"
                        width: 140
                        height: 140
                        cursorShape: Qt.PointingHandCursor
                        onClicked: pageModel.openPerson(group.modelData.kind === "studios" ? 20 : 30,
                                                        person.modelData.id)
                        Rectangle {
                            anchors.fill: parent
                            radius: 70
                            color: Theme.fillRaised
                        }
                        NetImage {
                            anchors.fill: parent
                            radius: 70
                            src: person.modelData.v_pos ? person.modelData.v_pos + "?w=140" : ""
                            fit: Image.PreserveAspectCrop
                        }
                    }
                }
            }
        }
    }

    DiyLoading {
        anchors.centerIn: parent
        visible: pageModel.loading && pageModel.shownGroups.length === 0
    }

    // Below the segment bar, which stays usable.
    ErrorState {
        anchors.fill: groupList
        visible: pageModel.failed && !pageModel.loading
        onRetry: pageModel.retry()
    }
}
