import QtQuick
import Tamrix.Ui

// The actor list's chip rows, each named by its text "key"; rows 8 apart.
FilterChipRows {
    id: root
    objectName: "actorFilterBar"
    // The server's rows: maps with "key" and "data".
    property var rows: []
    // Called with the whole selection after each tap.
    property var onChange: null
    readonly property alias selection: barModel.selection
    spacing: 8

    bar: ActorFilterBarModel {
        id: barModel
        filters: root.rows
        onChanged: (selection) => { if (root.onChange) root.onChange(selection) }
    }
}
