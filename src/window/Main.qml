import QtQuick
import QtQuick.Controls
import Tamrix.Ui

// The main window and its page stack; the router decides what is on it.
ApplicationWindow {
    id: window
    width: 1070
    height: 720
    minimumWidth: 1070
    minimumHeight: 720
    color: "black"
    visible: true

    StackView {
        id: stack
        anchors.fill: parent
        initialItem: IndexPage {}
    }

    Connections {
        target: AppRoter
        function onPushed(route) { stack.push(window.pageFor(route)) }
        function onReplaced(route) { stack.replace(window.pageFor(route)) }
        function onPopped() { stack.pop() }
    }

    function pageFor(route) {
        const path = route.split("?")[0]
        const args = AppRoter.routeArgs(route)
        if (path === "/movieDetail")
            return Qt.createComponent("qrc:/Tamrix/Ui/pages/detail/MovieDetailPage.qml").createObject(null, {route: route})
        if (path === "/player")
            return Qt.createComponent("qrc:/Tamrix/Ui/pages/player/MoviePlayerV3.qml").createObject(null, {route: route})
        return Qt.createComponent("qrc:/Tamrix/Ui/pages/index/EmptyPage.qml").createObject(null, {})
    }
}
