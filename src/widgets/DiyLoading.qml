import QtQuick

// The loading animation, 60 × 60. Placeholder until the animation lands.
Item {
    implicitWidth: 60
    implicitHeight: 60
}
