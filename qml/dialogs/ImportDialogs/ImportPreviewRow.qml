import QtQuick 2.12
import QtQuick.Layouts 1.12
import "../OpenFile"
import "../../singletons"

// One imported question in the preview; a click shows or hides its answer. Both come from
// outside the program and show as plain text, cut to the preview length. Text read from
// RTF and DOCX files comes as stored markup, whose words are what the preview shows (a "<"
// that would start a tag is followed by an empty pair of tags); a text in the plain-text
// body that earlier builds wrote is all of it text.
Item {
    id: row

    property string question
    property string answer
    property int maxLength: 2000
    property bool expanded: false

    function cut(text) {
        return text.length > maxLength ? text.substring(0, maxLength) + " [...]" : text
    }

    function words(text) {
        var prefix = "<body style=\"white-space: pre-wrap;\">\n"
        var plainPrefix = "<body class=\"plain\" style=\"white-space: pre-wrap;\">\n"
        var suffix = "\n</body>"
        var value = String(text)
        var plain = value.indexOf(plainPrefix) === 0
        if (!plain && value.indexOf(prefix) !== 0)
            return value
        value = value.substring(plain ? plainPrefix.length : prefix.length)
        if (value.length >= suffix.length && value.substring(value.length - suffix.length) === suffix)
            value = value.substring(0, value.length - suffix.length)
        return plain ? value : value.replace(/<\/?[biu]>/g, "")
    }

    implicitHeight: column.implicitHeight + ApplicationStyle.default_margin

    RowLayout {
        anchors.fill: parent
        spacing: ApplicationStyle.default_margin

        Text {
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: Units.dp(16)
            text: row.expanded ? "\u25BE" : "\u25B8"
            color: ApplicationStyle.dialog_text_color
            font.pixelSize: Units.dp(16)
        }

        ColumnLayout {
            id: column
            Layout.fillWidth: true
            spacing: Units.dp(4)

            DialogLabel {
                objectName: "previewQuestion"
                Layout.fillWidth: true
                text: row.cut(row.words(row.question))
                font.bold: true
                font.pixelSize: Units.dp(16)
                wrapMode: Text.Wrap
                elide: Text.ElideNone
            }
            DialogLabel {
                objectName: "previewAnswer"
                Layout.fillWidth: true
                visible: row.expanded
                text: row.cut(row.words(row.answer))
                wrapMode: Text.Wrap
                elide: Text.ElideNone
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: row.expanded = !row.expanded
    }
}
