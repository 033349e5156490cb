import QtQuick
import Tamrix.UiKit

// The feed card: picture over an info block with score, rating, tags and name; a pile
// behind it for a collection, and the collect button when the card has a collect state.
// Placed physically: the pile and the button sit at the left on every screen.
Item {
    id: root
    objectName: "movieWidgetV3"

    property var cardId: 0
    property string name
    // A complete address (the caller has added the width query).
    property string image
    property string score
    property string ratingKey
    // The tag chips to show (the feed hands over at most three); null for none.
    property var tags: []
    property int isToplam: 0
    // true, false, or undefined for no collect button.
    property var collected: undefined
    // Called with the new state after a toggle the service accepted.
    property var collectCallback: null

    readonly property bool isPile: isToplam === 1
    readonly property alias collect: collectAction

    implicitWidth: 185
    implicitHeight: 370

    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    CollectAction {
        id: collectAction
        contentId: root.cardId
        collected: root.collected
        onAnswered: state => {
            if (typeof root.collectCallback === "function")
                root.collectCallback(state)
        }
    }

    // A rectangle whose top corners are square and bottom corners rounded 8.
    component BottomRounded: Item {
        property color color
        clip: true
        Rectangle {
            y: -8
            width: parent.width
            height: parent.height + 8
            radius: 8
            color: parent.color
        }
    }

    // The pile of a collection, peeking out above and to the left of the card.
    BottomRounded {
        visible: root.isPile
        x: 0
        y: 0
        width: card.width
        height: card.height
        color: Theme.cardStackNear
    }
    BottomRounded {
        visible: root.isPile
        x: 9
        y: 7.5
        width: card.width
        height: card.height
        color: Theme.cardStackFar
    }

    Item {
        id: card
        x: 18
        y: 15
        width: root.width - 18
        height: root.height - 15

        HoverHandler { id: cardHover }

        BottomRounded {
            anchors.fill: parent
            color: cardHover.hovered ? Theme.fill : Theme.card
        }

        NetImage {
            id: picture
            objectName: "cardImage"
            width: parent.width
            height: parent.height * 0.72
            src: root.image
            fit: Image.PreserveAspectCrop
        }

        // Right to left, 8 from both sides.
        Column {
            id: info
            x: 8
            y: picture.height + 6
            width: parent.width - 16
            spacing: 4

            Item {
                width: parent.width
                height: 18

                Row {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    layoutDirection: Qt.RightToLeft
                    spacing: 2
                    Text {
                        objectName: "cardScore"
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.score
                        color: Theme.textMuted
                        font.family: Theme.fontFiguresSansm
                        font.pixelSize: Theme.textBody
                    }
                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "star"
                        size: 13
                        color: Theme.highlight
                    }
                }

                MovieRationItem {
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    ratingKey: root.ratingKey
                    badgeHeight: 14
                }
            }

            // Long tags stop at the card's edge instead of running into the next card.
            Item {
                width: parent.width
                height: 16
                clip: true

                Row {
                    objectName: "cardTags"
                    anchors.right: parent.right
                    layoutDirection: Qt.RightToLeft
                    spacing: 6
                    height: 16

                    Repeater {
                        model: root.tags ? root.tags : []
                        delegate: Rectangle {
                            required property string modelData
                            anchors.verticalCenter: parent.verticalCenter
                            width: chipText.implicitWidth + 8
                            height: chipText.implicitHeight + 2
                            radius: 3
                            color: "transparent"
                            border.width: 1
                            border.color: Theme.textMuted
                            Text {
                                id: chipText
                                objectName: "cardTag"
                                anchors.centerIn: parent
                                text: parent.modelData
                                color: Theme.textMuted
                                font.family: Theme.fontTitle
                                font.pixelSize: 10
                            }
                        }
                    }
                }
            }

            Text {
                objectName: "cardName"
                width: parent.width
                height: 36
                text: root.name
                color: "white"
                font.family: Theme.fontTitle
                font.pixelSize: Theme.textBody
                lineHeight: 1.3
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignRight
            }
        }

        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: AppRoter.showMovieDetail(root.cardId, { "isToplam": root.isToplam })
        }

        // Over the card's click area, at its top-left corner.
        MouseArea {
            id: collectButton
            objectName: "collectButton"
            visible: collectAction.hasState
            x: 6
            y: 6
            width: 28
            height: 36
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            opacity: containsMouse ? 0.8 : 1.0
            onClicked: collectAction.toggle()

            Image {
                objectName: "collectIcon"
                anchors.fill: parent
                source: collectAction.isCollected ? "qrc:/assets/svg/bookmark/bookmark_checkd.svg"
                                                  : "qrc:/assets/svg/bookmark/bookmark.svg"
                sourceSize: Qt.size(width * 2, height * 2)
                fillMode: Image.PreserveAspectFit
            }
        }
    }
}
