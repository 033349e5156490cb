import QtQuick
import Tamrix.Ui

// The type bar: the page's fixed row of content types.
FilterChipRows {
    id: root
    objectName: "filterBar"
    property var rows: []
    property var initialItems: []
    // Called with the whole selection after each tap.
    property var onChange: null
    readonly property alias selection: barModel.selection

    bar: FilterBarModel {
        id: barModel
        onChanged: (selection) => { if (root.onChange) root.onChange(selection) }
    }

    Component.onCompleted: {
        barModel.selectItems(root.initialItems)
        barModel.rows = Qt.binding(() => root.rows)
    }
}
