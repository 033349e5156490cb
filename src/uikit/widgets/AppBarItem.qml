import QtQuick

// The main page's bar: empty, 60 high.
Item {
    implicitHeight: 60
}
