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
    // Until the stored text is in, Save is refused and the editor takes no keys: the load
    // replaces whatever the editor holds, so typing into it before then would be lost or
    // land out of place.
    property bool __loaded: false
    property bool __saving: false
    // The dialog holds the keyboard from the moment it opens, so that nothing typed goes to
    // the screen behind it; the editor takes it once its text is in and the caret placed.
    // Keys typed before that are kept and go to the editor then, in order, as typed.
    property bool __takesKeys: false
    property var __heldKeys: []
    // Far more than anyone types while a text loads; what comes past it is refused.
    readonly property int __maximumHeldKeys: 10000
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
        // Still in the same call, so no key can come between the text and the held keys.
        if (changeTracker.trackChanges)
            __takeKeys()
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

    function __holdKey(event) {
        if (__takesKeys)
            return
        if (__heldKeys.length < __maximumHeldKeys)
            __heldKeys.push({ key: event.key, modifiers: event.modifiers, text: event.text })
        else
            console.warn("A key typed while the answer loads was refused: too many were waiting")
        event.accepted = true
    }

    // Once the text is in and the caret placed: the editor gets the keyboard and the keys
    // held meanwhile, before any key that comes after them.
    function __takeKeys() {
        if (__takesKeys)
            return
        __takesKeys = true
        editor.forceActiveFocus()
        var held = __heldKeys
        __heldKeys = []
        for (var i = 0; i < held.length; ++i)
            editor.replayKey(held[i].key, held[i].modifiers, held[i].text)
    }

    // A shortcut of the window (its undo, its redo) would take its key before the key
    // reaches the dialog: while keys are held, every key is the editor's, as it is once the
    // editor has them (the editor claims its own editing shortcuts).
    Keys.onShortcutOverride: event.accepted = !__takesKeys
    Keys.onPressed: __holdKey(event)
    onAnswerIdChanged: __load()
    on__FullyShownChanged: __load()
    Component.onCompleted: {
        forceActiveFocus()
        __load()
    }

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
            // A project open only for reading has no editable load: its text is in now.
            dialog.__takeKeys()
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
                takesKeys: dialog.__takesKeys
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
