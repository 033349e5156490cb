import QtQuick
import QtQuick.Templates as T
import Tamrix.Ui

// One route's page on the stack: created with its route, in UnversalWindow where the
// route table says so; the stack releases it when it is popped or replaced.
Item {
    id: host
    property string route
    readonly property bool wrapped: AppRoter.wrapsPage(route)
    readonly property alias page: pageLoader.item

    Loader {
        id: frameLoader
        anchors.fill: parent
        active: host.wrapped
        sourceComponent: Component { UnversalWindow {} }
    }

    Loader {
        id: pageLoader
        objectName: "routePage"
        parent: frameLoader.item ? frameLoader.item : host
        anchors.fill: parent
    }

    Component.onCompleted: pageLoader.setSource(AppRoter.pageSource(route), { route: route })

    // However the page leaves the stack (its own way back, a newer page taking its place,
    // the router popping it), a page that saves on leaving does so, once.
    T.StackView.onRemoved: {
        const model = pageLoader.item ? pageLoader.item.model : null
        if (model && typeof model.leavePage === "function")
            model.leavePage()
    }
}
