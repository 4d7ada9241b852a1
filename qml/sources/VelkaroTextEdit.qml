import QtQuick 2.12
import Velkaro 1.2
import "../singletons"

// The rich text of one answer, in the source font, with its highlights painted in.
// preferredHeight follows the laid-out content, one event later, so a burst of layout
// changes resizes the item once.
VelkaroTextEditBase {
    id: text

    property real preferredHeight: contentHeight

    lineHeight: CentralManager.lineHeight
    wrapMode: TextEdit.Wrap
    readOnly: true
    selectByMouse: true
    persistentSelection: true
    textFormat: TextEdit.RichText
    font.family: ApplicationStyle.source_text_font_family
    font.pointSize: CentralManager.sourceFontSize
    color: ApplicationStyle.source_text_color
    selectionColor: "#80B3DB"
    selectedTextColor: "black"

    onContentHeightChanged: heightUpdate.restart()

    Timer {
        id: heightUpdate
        interval: 0
        onTriggered: text.preferredHeight = text.contentHeight
    }
}
