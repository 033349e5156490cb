import QtQuick

// Rating badge. Placeholder.
Item {
    property string ratingKey
    property real badgeHeight: 16
    property bool textMode: false
}
