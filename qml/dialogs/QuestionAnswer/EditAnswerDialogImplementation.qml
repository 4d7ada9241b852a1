import QtQuick 2.12
import QtQuick.Layouts 1.12
import Velkaro 1.2
import "../OpenFile"
import "../../common"
import "../../singletons"

// Edits the text of one answer with its highlights kept on their words: the change
// tracker follows every edit, and "Save" stores the text and the moved highlights as
// one undoable step.
FocusScope {
    id: dialog

    property var dialogBase: null
    property int answerId: -1
    property int cursor: 0
    // Until the stored text is in, keys and Save are refused: the load replaces whatever
    // the editor holds, so typing into it before then would be lost or land out of place.
    property bool __loaded: false
    property bool __saving: false
    // Inside the tracker "undoManager" names its own property.
    readonly property QtObject __undoManager: undoManager
    readonly property bool __fullyShown: dialogBase ? dialogBase.opacity === 1 : true
    readonly property alias editor: editorView.textEdit
    readonly property alias tracker: changeTracker

    anchors.fill: parent
    focus: true

    function __load() {
        if (__loaded || answerId <= 0 || !__fullyShown)
            return
        var answer = bzxFile.answer(answerId)
        if (answer.answerId !== answerId)
            return
        // Editable already while the text goes in: the editor reports an editable load only.
        // Nothing of the user's comes in before the caret is placed, all in this one call.
        __loaded = true
        editor.setAnswer(answer.questionId, answer.sourceId, answer.answer, 0, 0)
    }

    // A save that failed (the undo manager has told the user why) leaves the dialog open
    // with the typed text, so it can be saved again or copied elsewhere.
    function save() {
        __saving = true
        if (changeTracker.saveChanges()) {
            dialogBase.close()
            return
        }
        __saving = false
    }

    function applyFormat(apply) {
        if (editor.selectionStart === editor.selectionEnd)
            return
        apply(editor.selectionStart, editor.selectionEnd)
    }

    onAnswerIdChanged: __load()
    on__FullyShownChanged: __load()
    Component.onCompleted: __load()

    DocumentChangeTracker {
        id: changeTracker
        target: dialog.editor
        undoManager: dialog.__undoManager
    }

    Connections {
        target: dialog.editor
        function onAnswerPreloaded() {
            changeTracker.trackChanges = true
            changeTracker.loadInitialHighlights()
            // The text is in only now: the caret goes to the position asked for before any
            // key can reach it, and stays with the user's typing from then on.
            dialog.editor.cursorPosition = Math.max(0, Math.min(dialog.cursor, dialog.editor.length))
            scrollTimer.restart()
        }
        function onAnswerLoaded() {
            scrollTimer.restart()
        }
    }

    Timer {
        id: scrollTimer
        interval: 100
        onTriggered: editorView.scrollToPosition(dialog.editor.cursorPosition)
    }

    DialogInnerBackground {
        id: panel
        width: Units.dp(600)
        height: content.implicitHeight + 2 * ApplicationStyle.default_dialog_margin
        anchors.centerIn: parent

        ColumnLayout {
            id: content
            anchors.fill: parent
            anchors.margins: ApplicationStyle.default_dialog_margin
            spacing: ApplicationStyle.default_margin

            DialogLabel {
                objectName: "title"
                text: CentralManager.singleQuestionMode ? qsTr("Edit Source Text") : qsTr("Edit Answer")
                font.pixelSize: ApplicationStyle.dialog_header_font_size
            }

            AnswerEditorView {
                id: editorView
                accepting: dialog.__loaded
                Layout.fillWidth: true
                Layout.preferredHeight: Units.dp(300)
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: ApplicationStyle.default_margin

                FormatButton {
                    objectName: "boldButton"
                    text: "<b>B</b>"
                    onClicked: dialog.applyFormat(dialog.editor.setBold)
                }
                FormatButton {
                    objectName: "italicButton"
                    text: "<i>I</i>"
                    onClicked: dialog.applyFormat(dialog.editor.setItalic)
                }
                FormatButton {
                    objectName: "underlineButton"
                    text: "<u>U</u>"
                    onClicked: dialog.applyFormat(dialog.editor.setUnderline)
                }
                Item { Layout.fillWidth: true }
                DialogButton {
                    objectName: "cancelButton"
                    text: qsTr("Cancel")
                    onClicked: dialog.dialogBase.close()
                }
                DialogButton {
                    id: saveButton
                    objectName: "saveButton"
                    text: qsTr("Save")
                    enabled: dialog.__loaded && !dialog.__saving
                    onClicked: dialog.save()
                }
            }
        }
    }
}
