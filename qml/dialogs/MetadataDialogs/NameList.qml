import QtQuick 2.12
import QtQuick.Controls 1.4
import "../../singletons"

// A list of names of the properties and values editor; only the selected row is editable.
Rectangle {
    id: list

    property var model: null
    property string idRole
    property string nameRole
    property int selectedId: -1
    property string emptyText
    readonly property alias rows: rows

    signal selectRequested(int id)
    signal nameConfirmed(int id, string name, var row)
    signal deleteRequested(int id)

    // The row of the item with that id, or null.
    function rowFor(id) {
        for (var i = 0; i < rows.count; ++i) {
            var row = rows.itemAt(i)
            if (row && row.itemId === id)
                return row
        }
        return null
    }

    color: "transparent"
    border.color: ApplicationStyle.border_color

    ScrollView {
        id: scroll
        anchors.fill: parent
        anchors.margins: 1

        Column {
            width: scroll.viewport.width

            Repeater {
                id: rows
                model: list.model

                EditableNameRow {
                    id: nameRow
                    readonly property int itemId: model[list.idRole]
                    width: parent.width
                    storedName: String(model[list.nameRole])
                    selected: itemId === list.selectedId
                    onSelectRequested: list.selectRequested(itemId)
                    onNameConfirmed: list.nameConfirmed(itemId, name, nameRow)
                    onDeleteRequested: list.deleteRequested(itemId)
                }
            }
        }
    }

    Text {
        anchors.centerIn: parent
        visible: rows.count === 0
        text: list.emptyText
        color: ApplicationStyle.dialog_text_color
    }
}
