import QtQuick 2.12
import "../singletons"
import "QueryCriteria.js" as Criteria

// One query: a title and its criterion rows, from one to ten.
Item {
    id: panel

    property string title
    property var lists: null
    readonly property int rowCount: rows.count

    readonly property int __rowHeight: Units.dp(30)

    implicitHeight: titleText.height + Units.dp(12) + rows.count * (__rowHeight + column.spacing)

    function row(index) {
        return repeater.itemAt(index)
    }

    function addRow(afterIndex) {
        if (rows.count >= Criteria.maxRows)
            return false
        rows.insert(afterIndex + 1, {})
        return true
    }

    function removeRow(index) {
        if (rows.count <= 1)
            return false
        rows.remove(index)
        return true
    }

    // The rows as the screen shows them, top to bottom: each row's junction joins it to
    // the row below, the one the combo stands beside.
    function serialise() {
        var criteria = []
        for (var i = 0; i < repeater.count; ++i)
            criteria.push(repeater.itemAt(i).serialise())
        appHelper.dumpObject(criteria)
        return criteria
    }

    ListModel {
        id: rows
        ListElement {}
    }

    Text {
        id: titleText
        objectName: "queryTitle"
        text: panel.title
        color: ApplicationStyle.source_text_color
        font.pixelSize: Units.dp(14)
    }

    Column {
        id: column
        anchors.top: titleText.bottom
        anchors.topMargin: Units.dp(4)
        width: parent.width
        spacing: Units.dp(4)

        Repeater {
            id: repeater
            model: rows
            QueryCriterionRow {
                width: column.width
                height: panel.__rowHeight
                lists: panel.lists
                isLast: index === rows.count - 1
                canRemove: rows.count > 1
                canAdd: rows.count < Criteria.maxRows
                onAddClicked: panel.addRow(index)
                onRemoveClicked: panel.removeRow(index)
            }
        }
    }
}
