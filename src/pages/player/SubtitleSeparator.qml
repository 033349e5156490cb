import QtQuick

Rectangle {
    width: parent ? parent.width - 20 : 280
    x: 10
    height: 1
    color: Qt.rgba(1, 1, 1, 0.1)
}
