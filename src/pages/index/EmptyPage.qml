import QtQuick

// A page with nothing on it yet.
Item {
    property string route
}
