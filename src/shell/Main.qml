import QtQuick
import QtQuick.Templates as T
import QtQuick.Window
import Tamrix.Ui

// The main window (IndexWindow): the page stack the router drives, the dialog host and
// the toast layer. Frameless: the top 30 drags the window, the buttons at the top left
// close and minimise it. Built on the bare control templates: every look here is our own,
// and a style would only cost start-up time.
T.ApplicationWindow {
    id: window
    objectName: "mainWindow"
    width: 1070
    height: 720
    minimumWidth: 1070
    minimumHeight: 720
    color: "black"
    title: "TamrixTV"
    flags: Qt.Window | Qt.FramelessWindowHint
    visible: true

    // The shown home feed is on screen (start-up timing waits for it).
    readonly property bool homeReady: indexPage.feedLoaded
    // The page on top has its data (pages without a "loaded" flag count as ready).
    readonly property bool topReady: stack.depth <= 1 ? homeReady
        : (!!stack.currentItem && !!stack.currentItem.page && stack.currentItem.page.loaded !== false)

    Binding {
        target: ScreenScale
        property: "windowWidth"
        value: window.width
    }

    T.StackView {
        id: stack
        objectName: "pageStack"
        anchors.fill: parent
        initialItem: IndexPage { id: indexPage }
        // Pages change at once, as the router says.
        pushEnter: null
        pushExit: null
        popEnter: null
        popExit: null
        replaceEnter: null
        replaceExit: null
    }

    Component {
        id: hostComponent
        RouteHost {}
    }

    Connections {
        target: AppRoter
        function onPushed(route) { stack.push(hostComponent, { route: route }) }
        function onReplaced(route) { stack.replace(hostComponent, { route: route }) }
        function onPopped() { stack.pop() }
    }

    // A drag that starts in the top 30 moves the window; clicks there still reach the page.
    WindowDragStrip {
        objectName: "dragStrip"
        window: window
        stripHeight: 30
    }

    WindowButtons {
        z: 11
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.leftMargin: 10
        anchors.topMargin: 9
        onCloseClicked: window.close()
        onMinimizeClicked: window.showMinimized()
    }

    DialogHost {
        id: dialogs
        z: 20
        anchors.fill: parent
    }

    ToastLayer {
        z: 30
        anchors.fill: parent
    }

    Component.onCompleted: {
        x = Screen.virtualX + (Screen.width - width) / 2
        y = Screen.virtualY + (Screen.height - height) / 2
        requestActivate()
    }
}
