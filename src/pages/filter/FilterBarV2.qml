import QtQuick
import Tamrix.Ui

// The tag bar: the rows the server sends with the results; the opening parameters choose
// its first selection.
FilterChipRows {
    id: root
    objectName: "filterBarV2"
    property var rows: []
    property var params: ({})
    property var onChange: null
    readonly property alias selection: barModel.selection

    bar: FilterBarModel {
        id: barModel
        onChanged: (selection) => { if (root.onChange) root.onChange(selection) }
    }

    Component.onCompleted: {
        barModel.selectFromParams(root.params)
        barModel.rows = Qt.binding(() => root.rows)
    }
}
