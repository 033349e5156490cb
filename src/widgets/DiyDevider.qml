import QtQuick

// Section header. Placeholder.
Item {
    property string title
    property Component trailing: null
    property bool showAll: false
    property var onAll: null
    implicitHeight: 70
}
