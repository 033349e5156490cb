import QtQuick
import Tamrix.UiKit

// Poster card, 160 wide: the picture 240 high with its label and a foot shade, then the
// score with a star and the name. A click runs `action`, else opens the title.
Item {
    id: root
    property var movieId: 0
    property string score
    // Bare path; the card asks for the poster width.
    property string vPos
    property string name
    property var isToplam: undefined
    property string labels
    property var action: null
    readonly property bool hovered: mouse.containsMouse

    width: 160
    implicitWidth: 160
    implicitHeight: column.implicitHeight
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    Column {
        id: column
        width: parent.width

        Item {
            width: parent.width
            height: 240

            NetImage {
                objectName: "posterImage"
                anchors.fill: parent
                src: CardRules.posterSrc(root.vPos)
                fit: Image.PreserveAspectCrop
                radius: 8
            }
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 40
                radius: 8
                gradient: Gradient {
                    GradientStop { position: 0.0; color: "transparent" }
                    GradientStop { position: 1.0; color: Theme.posterShade }
                }
            }
            NetImage {
                objectName: "posterLabel"
                readonly property real side: CardRules.labelSide(root.width)
                visible: root.labels !== ""
                // Physical top-right corner on every screen.
                x: parent.width - side
                width: side
                height: side
                // Through AppSession: the label picture comes with the configuration.
                src: AppSession.hasConfig ? CardRules.labelSrc(root.labels) : ""
                fit: Image.PreserveAspectCrop
            }
        }

        // A full-width box with the row anchored at its start: mirrored, it begins at the right.
        Item {
            width: parent.width
            height: 24
            Row {
                anchors.left: parent.left
                height: 24
                spacing: 4
                Text {
                    objectName: "posterScore"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.score
                    color: "white"
                    font.family: Theme.fontFiguresHalvetica
                    font.pixelSize: Theme.textLabel
                    font.bold: true
                }
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "star"
                    size: 14
                    color: Theme.highlight
                }
            }
        }

        Text {
            objectName: "posterName"
            width: parent.width
            text: root.name
            color: "white"
            font.pixelSize: 0.072 * 160
            elide: Text.ElideRight
            maximumLineCount: 1
            horizontalAlignment: Text.AlignLeft
        }

        Item { width: 1; height: 10 }
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: {
            if (typeof root.action === "function")
                root.action()
            else
                AppRoter.showMovieDetail(root.movieId, CardRules.detailArgs(root.isToplam))
        }
    }
}
