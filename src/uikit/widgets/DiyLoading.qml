import QtQuick
import Qt.labs.lottieqt

// The loading animation, 60 × 60. Runs only while visible: a hidden animation still repaints.
Item {
    id: root
    implicitWidth: 60
    implicitHeight: 60

    LottieAnimation {
        id: anim
        anchors.fill: parent
        source: "qrc:/assets/lottie/loading.json"
        loops: LottieAnimation.Infinite
        autoPlay: false
        onStatusChanged: root.sync()
    }

    function sync() {
        if (anim.status !== LottieAnimation.Ready)
            return
        if (root.visible)
            anim.start()
        else
            anim.stop()
    }
    onVisibleChanged: sync()
    Component.onCompleted: sync()
}
