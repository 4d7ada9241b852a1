import QtQuick 2.12
import "../singletons"

// What a zelbi holds: its colour, title and description, and for each source how many of
// that source's highlights are the zelbi's. Titles and descriptions are the user's
// own text and shown as such.
ToolTipBox {
    id: tip

    property int zelbiId: -1
    property string title: ""
    property string description: ""
    property color zelbiColor: "white"
    // Shown by the overlap view only; -1 leaves the line out.
    property int overlappingCodes: -1
    property var rows: []

    function refresh() {
        rows = zelbiId > 0 ? bzxFile.highlightsOverviewPerSourceForZelbi(zelbiId) : []
    }

    onZelbiIdChanged: refresh()
    onShownChanged: {
        if (shown)
            refresh()
    }

    Row {
        spacing: Units.dp(8)
        Rectangle {
            width: Units.dp(28)
            height: Units.dp(28)
            radius: width / 2
            color: tip.zelbiColor
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            objectName: "tipTitle"
            anchors.verticalCenter: parent.verticalCenter
            text: tip.title === "" ? "Untitled" : tip.title
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: ApplicationStyle.dialog_text_font_size
            font.bold: true
        }
    }
    Text {
        objectName: "tipDescription"
        visible: tip.description !== ""
        width: Math.min(implicitWidth, Units.dp(320))
        text: tip.description
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: "white"
        font.pixelSize: Units.dp(13)
    }
    Rectangle {
        width: Units.dp(180)
        height: 1
        color: "white"
        opacity: 0.4
    }
    Text {
        visible: tip.overlappingCodes >= 0
        text: "Overlapping codes: " + tip.overlappingCodes
        textFormat: Text.PlainText
        color: "white"
        font.pixelSize: Units.dp(13)
    }
    Text {
        objectName: "tipNoCodings"
        visible: tip.rows.length === 0
        text: "No codings in any highlights."
        color: "white"
        font.pixelSize: Units.dp(13)
    }
    Repeater {
        model: tip.rows
        Row {
            spacing: Units.dp(8)
            Text {
                text: modelData.sourceTitle
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: Units.dp(13)
            }
            Text {
                text: modelData.zelbiHighlights + " / " + modelData.sourceHighlights
                textFormat: Text.PlainText
                color: ApplicationStyle.link_color
                font.pixelSize: Units.dp(13)
            }
        }
    }
}
