import QtQuick

// A plate of rows on the panel, rows split by thin lines.
Rectangle {
    default property alias rows: column.data
    width: parent ? parent.width : 300
    height: column.implicitHeight
    radius: 10
    color: Qt.rgba(1, 1, 1, 0.06)
    Column {
        id: column
        width: parent.width
    }
}
