import QtQuick

// A home feed. Placeholder.
Item {
    property int feedId: 0
    property int movieType: 0
}
