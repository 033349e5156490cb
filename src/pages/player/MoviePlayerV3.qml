import QtQuick

Item {
    property string route
}
