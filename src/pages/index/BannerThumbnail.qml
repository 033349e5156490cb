import QtQuick
import Tamrix.Ui

// One thumbnail of a banner's strip: the picture at the foot with the title art over a
// dark panel. Grows a little while the pointer is over it.
Item {
    id: root
    objectName: "bannerThumbnail"
    property string picture
    property string textPng
    signal clicked()

    width: 120
    height: 200
    transformOrigin: Item.Bottom
    scale: hover.hovered ? 1.1 : 1.0
    Behavior on scale { NumberAnimation { duration: 100 } }

    HoverHandler { id: hover }

    // The picture: 120 wide with 10 of margin, fitted to the width, at the foot.
    Item {
        id: frame
        anchors.bottom: parent.bottom
        width: 120
        height: 170

        NetImage {
            anchors.fill: parent
            padding: 10
            radius: 8
            src: root.picture
            fit: Image.PreserveAspectFit
        }

        Item {
            id: panel
            anchors.fill: parent
            anchors.margins: 10
            transformOrigin: Item.Bottom
            scale: hover.hovered ? 1.2 : 1.0
            Behavior on scale { NumberAnimation { duration: 100 } }

            Rectangle {
                anchors.fill: parent
                radius: 5
                gradient: Gradient {
                    GradientStop { position: 0.0; color: "transparent" }
                    GradientStop { position: 1.0; color: Theme.posterShade }
                }
            }

            NetImage {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 20
                height: width * 0.3
                src: root.textPng
                fit: Image.PreserveAspectFit
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
