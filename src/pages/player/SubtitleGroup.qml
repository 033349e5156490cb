import QtQuick
import Tamrix.Ui

// A plate of rows on the panel, rows split by thin lines.
Rectangle {
    default property alias rows: column.data
    width: parent ? parent.width : 300
    height: column.implicitHeight
    radius: 10
    color: Theme.hover
    Column {
        id: column
        width: parent.width
    }
}
