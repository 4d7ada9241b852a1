import QtQuick 2.12
import QtQuick.Controls 1.4
import Velkaro 1.2
import "../../singletons"

// The answer editor's text: the highlights column beside the editable rich text, which
// scrolls with the caret. Text dropped on it goes in at the caret.
Item {
    id: view

    // Whether the text takes keys, drops and pastes (never in a project open only for reading).
    property bool accepting: true
    // Whether the text may have the keyboard: a press on it gives it the keys only then.
    property bool takesKeys: true
    readonly property alias textEdit: textEdit
    readonly property alias flickable: flickable
    readonly property int __columnWidth: Math.max(Units.dp(50), CentralManager.highlightsColumnWidth)

    // Brings the line of a text position into view, animated; the caret stays where it is.
    function scrollToPosition(position) {
        var rect = textEdit.positionToRectangle(Math.max(0, Math.min(position, textEdit.length)))
        var target = Math.max(0, Math.min(rect.y - flickable.height / 2,
                                          flickable.contentHeight - flickable.height))
        scrollAnimation.to = target
        scrollAnimation.restart()
    }

    Rectangle {
        id: highlightsColumn
        objectName: "highlightsColumn"
        width: view.__columnWidth
        anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
        color: ApplicationStyle.highlights_bar_color
        clip: true

        HighlightsBar {
            model: textEdit.highlightsModel
            textEdit: textEdit
            width: parent.width
            y: -flickable.contentY
        }
    }

    Rectangle {
        anchors { fill: parent; leftMargin: view.__columnWidth - Units.dp(2) }
        color: ApplicationStyle.source_background_color
    }

    Flickable {
        id: flickable
        anchors { fill: parent; leftMargin: view.__columnWidth + Units.dp(6); rightMargin: Units.dp(6) }
        contentWidth: width
        contentHeight: Math.max(textEdit.contentHeight, height * 0.6)
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        NumberAnimation on contentY {
            id: scrollAnimation
            running: false
            duration: 300
            easing.type: Easing.InOutQuad
        }

        function ensureVisible(rect) {
            if (contentY >= rect.y)
                contentY = rect.y
            else if (contentY + height <= rect.y + rect.height)
                contentY = rect.y + rect.height - height
        }

        VelkaroTextEditBase {
            id: textEdit
            objectName: "answerTextEdit"
            width: flickable.width
            // A short text still takes clicks and drops over the whole view. A longer one
            // takes its own height: a height set on the item makes it lay out and draw the
            // whole text again at every change, as each line a key adds would.
            height: contentHeight < flickable.height ? flickable.height : undefined
            wrapMode: TextEdit.Wrap
            // Typing into a project open only for reading could never be kept.
            readOnly: bzxFile.readOnly || !view.accepting
            selectByMouse: true
            persistentSelection: true
            focus: view.takesKeys
            activeFocusOnPress: view.takesKeys
            color: ApplicationStyle.source_text_color
            selectionColor: ApplicationStyle.orrange_button_color
            font.family: ApplicationStyle.source_text_font_family
            font.pixelSize: CentralManager.sourceFontSize
            onCursorRectangleChanged: flickable.ensureVisible(cursorRectangle)
        }

        DropArea {
            anchors.fill: textEdit
            onDropped: {
                if (!drop.hasText || textEdit.readOnly)
                    return
                textEdit.insert(textEdit.cursorPosition, drop.text)
                drop.acceptProposedAction()
            }
        }
    }
}
