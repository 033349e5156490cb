import QtQuick
import QtQuick.Templates as T
import Tamrix.Ui

// Opens the dialogs the router asks for, one modal popup each. A dialog view ends itself
// with `signal finished(var result)`; closing it otherwise reads as dismissed (null). A view
// that declares `property var dialogArgs` gets what the router was given for it; one whose
// `dismissable` is false can only be ended by the view itself.
Item {
    id: root

    Component {
        id: dialogPopup
        T.Popup {
            id: popup
            property int requestId
            property var spec
            property var args: ({})
            property bool ended: false
            modal: true
            focus: true
            padding: 0
            readonly property bool viewDismissable: !(content.item && content.item.dismissable === false)
            closePolicy: spec.dismissable === false || !viewDismissable
                         ? T.Popup.NoAutoClose : (T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside)
            anchors.centerIn: T.Overlay.overlay
            readonly property real maxW: spec.maxWidth > 0 ? spec.maxWidth : root.width
            readonly property real maxH: spec.maxHeight > 0 ? Math.min(spec.maxHeight, root.height) : root.height
            width: Math.min(content.implicitWidth > 0 ? content.implicitWidth : maxW, maxW, root.width)
            height: Math.min(content.implicitHeight > 0 ? content.implicitHeight : maxH, maxH)
            background: Item {}
            T.Overlay.modal: Rectangle { color: Theme.modalScrim }

            contentItem: Loader {
                id: content
                Component.onCompleted: {
                    if (Object.keys(popup.args).length > 0)
                        setSource(popup.spec.source, { dialogArgs: popup.args })
                    else
                        setSource(popup.spec.source)
                }
            }
            Connections {
                target: content.item
                ignoreUnknownSignals: true
                function onFinished(result) { popup.end(result) }
            }
            function end(result) {
                if (ended)
                    return
                ended = true
                AppRoter.finishDialog(requestId, result === undefined ? null : result)
                close()
            }
            onClosed: {
                end(null)
                destroy()
            }
        }
    }

    Connections {
        target: AppRoter
        function onDialogRequested(requestId, kind) {
            const spec = AppRoter.dialogSpec(kind)
            if (!spec.source) {
                AppRoter.finishDialog(requestId, null)
                return
            }
            const popup = dialogPopup.createObject(root, { requestId: requestId, spec: spec,
                                                           args: AppRoter.dialogArgs(requestId) })
            popup.open()
        }
    }

    Component.onCompleted: AppRoter.registerBuiltDialogs()
}
