import QtQuick 2.12
import QtQuick.Controls 1.4
import QtQuick.Layouts 1.12
import "../OpenFile"
import "../../singletons"

// One CSV column of the import: its name (plain text, cut) and the kind it is read as.
RowLayout {
    id: columnRow

    property string columnName
    property var kinds: []
    property int kindIndex: 0

    signal kindChosen(int value)

    spacing: ApplicationStyle.default_margin

    DialogLabel {
        objectName: "csvColumnName"
        Layout.fillWidth: true
        font.pixelSize: Units.dp(19)
        text: columnRow.columnName.length > 100 ? columnRow.columnName.substring(0, 100) + " [...]"
                                                : columnRow.columnName
        elide: Text.ElideRight
    }
    ComboBox {
        objectName: "csvColumnKind"
        Layout.preferredWidth: Units.dp(200)
        model: columnRow.kinds.map(function (kind) { return kind.name })
        currentIndex: columnRow.kindIndex
        onActivated: columnRow.kindChosen(columnRow.kinds[index].value)
    }
}
