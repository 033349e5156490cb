import QtQuick
import Tamrix.Ui

Rectangle {
    width: parent ? parent.width - 20 : 280
    x: 10
    height: 1
    color: Theme.divider
}
