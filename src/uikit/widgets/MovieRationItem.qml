import QtQuick
import Tamrix.UiKit

// Rating badge. Image mode draws the configured picture of a one-character key; text mode
// shows the configured rating title.
Item {
    id: root
    property string ratingKey
    property real badgeHeight: 16
    property bool textMode: false

    // Read through AppSession so a card built before the configuration shows it once it lands.
    readonly property string imageSource: textMode || !AppSession.hasConfig ? "" : RatingBadge.imageSource(ratingKey)
    readonly property string titleText: textMode && AppSession.hasConfig
                                        ? AppSession.ratingTitle(ratingKey) : ""

    implicitHeight: textMode ? label.implicitHeight : badgeHeight
    implicitWidth: textMode ? label.implicitWidth
                            : (imageSource === "" ? 0 : picture.shownWidth)

    Text {
        id: label
        objectName: "ratingText"
        visible: root.textMode
        anchors.verticalCenter: parent.verticalCenter
        text: root.titleText
        color: Theme.textRatingLabel
        font.family: Theme.fontFigures
        font.pixelSize: Theme.textEmphasis
    }

    NetImageView {
        id: picture
        objectName: "ratingImage"
        // Width follows the picture's own proportions once it is known.
        readonly property real shownWidth: status === NetImageView.Ready && decodedSize.height > 0
                                           ? root.badgeHeight * decodedSize.width / decodedSize.height
                                           : root.badgeHeight * 2
        visible: !root.textMode && root.imageSource !== ""
        anchors.verticalCenter: parent.verticalCenter
        width: shownWidth
        height: root.badgeHeight
        source: root.imageSource
        fillMode: Image.PreserveAspectFit
    }
}
