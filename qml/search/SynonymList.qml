import QtQuick 2.12
import QtQuick.Controls 1.4
import QtQuick.Layouts 1.12
import "../singletons"

// The synonyms of the search term, each with a switch that chooses it for the search.
ScrollView {
    id: list

    // Rows { category, synonym }.
    property var rows: []
    property var selected: []
    property bool synonymsEnabled: false

    signal toggled(string synonym, bool chosen)

    Column {
        width: list.viewport.width
        spacing: Units.dp(2)

        Text {
            visible: list.rows.length === 0
            text: list.synonymsEnabled ? qsTr("No Synonyms Available") : qsTr("Synonyms Disabled")
            color: ApplicationStyle.default_text_color
            font.italic: true
        }

        Repeater {
            model: list.rows

            RowLayout {
                width: parent.width
                spacing: Units.dp(6)

                Switch {
                    objectName: "synonymSwitch"
                    checked: list.selected.indexOf(modelData.synonym) >= 0
                    style: ApplicationStyle.switchStyle
                    onClicked: {
                        list.toggled(modelData.synonym, checked)
                        checked = Qt.binding(function () { return list.selected.indexOf(modelData.synonym) >= 0 })
                    }
                }

                Text {
                    text: "(" + modelData.category + ")"
                    textFormat: Text.PlainText
                    color: "orange"
                }

                Text {
                    Layout.fillWidth: true
                    text: modelData.synonym
                    textFormat: Text.PlainText
                    color: "white"
                    elide: Text.ElideRight
                }
            }
        }
    }
}
