import QtQuick 2.12
import QtQuick.Layouts 1.12
import "../singletons"
import "OverviewPalette.js" as OverviewPalette

// How the values of one property are spread: a bar split by the values' shares, then a
// line per value.
ColumnLayout {
    id: block

    property string key
    // Rows { value, valueFactor, valueOccurrences, keyFactor }.
    property var rows: []
    readonly property real keyFactorSum: rows.reduce(function (sum, row) { return sum + Number(row.keyFactor) }, 0)

    spacing: Units.dp(4)

    Text {
        Layout.fillWidth: true
        text: block.key
        textFormat: Text.PlainText
        font.pointSize: 20
        elide: Text.ElideRight
        color: ApplicationStyle.default_text_color
    }

    Row {
        id: shareBar
        Layout.fillWidth: true
        Layout.preferredHeight: 12

        Repeater {
            model: block.rows
            Rectangle {
                height: 12
                width: block.keyFactorSum > 0 ? shareBar.width * Number(modelData.keyFactor) / block.keyFactorSum : 0
                color: OverviewPalette.colour(index)
            }
        }
    }

    Repeater {
        model: block.rows

        RowLayout {
            objectName: "valueLine"
            property alias percentText: percentLabel.text
            property alias valueText: valueLabel.text
            Layout.fillWidth: true
            spacing: Units.dp(8)

            Rectangle {
                Layout.preferredWidth: Units.dp(50)
                Layout.preferredHeight: Units.dp(16)
                color: "transparent"
                border.color: OverviewPalette.colour(index)

                Rectangle {
                    height: parent.height
                    width: parent.width * Math.max(0, Math.min(1, Number(modelData.valueFactor)))
                    color: OverviewPalette.colour(index)
                }
            }

            Text {
                id: percentLabel
                text: OverviewPalette.percent(modelData.valueFactor)
                color: ApplicationStyle.default_text_color
            }

            Text {
                id: valueLabel
                Layout.fillWidth: true
                text: modelData.value + ": " + modelData.valueOccurrences
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: ApplicationStyle.default_text_color
            }
        }
    }
}
