import QtQuick
import Tamrix.Ui

// The panel at the head of the page: poster, name, categories, tags and numbers, the
// short description and the play and favourite buttons.
Item {
    id: root
    required property MovieDetailPageModel detail
    signal descriptionClicked()

    implicitHeight: 340

    Rectangle {
        anchors.fill: parent
        anchors.margins: 20
        radius: 14
        color: Theme.sheet

        Item {
            id: inner
            anchors.fill: parent
            anchors.leftMargin: 30
            anchors.rightMargin: 30
            anchors.topMargin: 30
            anchors.bottomMargin: 10

            NetImage {
                id: poster
                objectName: "detailPoster"
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                width: 160
                src: root.detail.poster
                fit: Image.PreserveAspectCrop
                radius: 10
            }

            Column {
                anchors.left: poster.right
                anchors.leftMargin: 30
                anchors.right: parent.right
                anchors.top: parent.top

                Text {
                    objectName: "detailName"
                    width: parent.width
                    text: root.detail.name
                    color: "white"
                    font.pixelSize: 28
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    horizontalAlignment: Text.AlignLeft
                }
                Item { width: 1; height: 8 }
                Text {
                    objectName: "detailCategories"
                    width: parent.width
                    text: root.detail.catInfos
                    color: Theme.textDetailMeta
                    font.family: Theme.fontTitle
                    font.pixelSize: Theme.textLabel
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    horizontalAlignment: Text.AlignLeft
                }
                Item { width: 1; height: 10 }

                // Rows sit in a full-width box, anchored at its start, so that mirrored
                // they begin at the right edge.
                Item {
                    width: parent.width
                    height: 28
                    visible: root.detail.showsTitle
                    Row {
                        objectName: "detailTagLine"
                        anchors.left: parent.left
                        height: 28

                        Repeater {
                            model: root.detail.tags
                            delegate: Row {
                                required property string modelData
                                required property int index
                                anchors.verticalCenter: parent.verticalCenter
                                Item { width: index > 0 ? 6 : 0; height: 1 }
                                Rectangle {
                                    objectName: "detailTag"
                                    width: tagText.implicitWidth + 14
                                    height: tagText.implicitHeight + 4
                                    radius: 5
                                    color: "transparent"
                                    border.width: 1.4
                                    border.color: "grey"
                                    Text {
                                        id: tagText
                                        anchors.centerIn: parent
                                        text: modelData
                                        color: "grey"
                                        font.family: Theme.fontTitle
                                        font.pixelSize: Theme.textBody
                                    }
                                }
                            }
                        }
                        Item { width: root.detail.tags.length > 0 && rating.visible ? 12 : 0; height: 1 }
                        MovieRationItem {
                            id: rating
                            objectName: "detailRating"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: root.detail.ratingKey !== ""
                            ratingKey: root.detail.ratingKey
                            textMode: true
                        }
                        Item { width: 10; height: 1 }
                        Text {
                            objectName: "detailYear"
                            anchors.verticalCenter: parent.verticalCenter
                            text: root.detail.yearText
                            color: Theme.textDetailMeta
                            font.family: Theme.fontFiguresHalvetica
                            font.pixelSize: Theme.textTitle
                        }
                        Item { width: 10; height: 1 }
                        Text {
                            objectName: "detailScore"
                            anchors.verticalCenter: parent.verticalCenter
                            text: root.detail.score
                            color: Theme.textDetailMeta
                            font.family: Theme.fontFiguresHalvetica
                            font.pixelSize: Theme.textTitle
                        }
                        Item { width: 4; height: 1 }
                        Icon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "star"
                            size: 17
                            color: Theme.highlight
                        }
                    }
                }
                Item { width: 1; height: 10 }

                Text {
                    objectName: "detailDescription"
                    width: parent.width
                    text: "    " + root.detail.description
                    color: "grey"
                    font.pixelSize: Theme.textBody
                    lineHeight: 1.7
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignJustify
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: root.descriptionClicked()
                    }
                }
                Item { width: 1; height: 14 }

                Item {
                    width: parent.width
                    height: 40
                    Row {
                        anchors.left: parent.left
                        Rectangle {
                            id: playButton
                            objectName: "playButton"
                            visible: root.detail.showsTitle
                            width: playRow.implicitWidth + 36
                            height: 40
                            radius: 5
                            color: playMouse.containsMouse ? Qt.lighter(Theme.accent, 1.1) : Theme.accent
                            Row {
                                id: playRow
                                anchors.centerIn: parent
                                spacing: 10
                                Icon { anchors.verticalCenter: parent.verticalCenter; name: "play"; size: 20; color: "white" }
                                Text {
                                    objectName: "playText"
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: "كۆرىمەن"
                                    color: "white"
                                    font.pixelSize: Theme.textBody
                                }
                            }
                            MouseArea {
                                id: playMouse
                                anchors.fill: parent
                                hoverEnabled: true
                                cursorShape: Qt.PointingHandCursor
                                onClicked: root.detail.play()
                            }
                        }
                        Item { width: playButton.visible ? 20 : 0; height: 1 }
                        Rectangle {
                            objectName: "favouriteButton"
                            readonly property color tint: root.detail.isCollect ? Theme.accent : "white"
                            width: favRow.implicitWidth + 36
                            height: 40
                            radius: 5
                            color: favMouse.containsMouse ? Theme.hover : "transparent"
                            border.width: 1.5
                            border.color: Theme.outline
                            Row {
                                id: favRow
                                anchors.centerIn: parent
                                spacing: 10
                                Icon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: root.detail.isCollect ? "check-circle" : "plus"
                                    size: 20
                                    color: parent.parent.tint
                                }
                                Text {
                                    objectName: "favouriteText"
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: root.detail.isCollect ? "قوشۇلدى" : "قوشىمەن"
                                    color: parent.parent.tint
                                    font.pixelSize: Theme.textBody
                                }
                            }
                            MouseArea {
                                id: favMouse
                                anchors.fill: parent
                                hoverEnabled: true
                                cursorShape: Qt.PointingHandCursor
                                onClicked: root.detail.toggleFavourite()
                            }
                        }
                    }
                }
            }
        }
    }
}
