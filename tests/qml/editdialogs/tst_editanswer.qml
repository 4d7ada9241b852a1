import QtQuick 2.12
import QtTest 1.2
import "qrc:///qml/singletons"

// The answer editor on the fixture's first answer, "We trusted them at first, ...", whose
// first highlight (Trust) covers "trusted them a" from 3.
EditDialogTestCase {
    id: test
    name: "EditAnswer"

    readonly property var editor: dialog ? dialog.editor : null

    function openEditor() {
        showDialog("QuestionAnswer/EditAnswerDialogImplementation.qml", { answerId: 1, cursor: 20 })
        tryVerify(function () { return editor.text.length > 0 && dialog.tracker.trackChanges }, generousWait,
                  "the answer is loaded and tracked")
        tryVerify(function () { return editor.getText(0, editor.length).indexOf("We trusted") === 0 }, generousWait)
    }

    // The stored highlight of Trust in the answer: saving may store a moved highlight anew.
    function trust() {
        var ids = bzxFile.highlightIdsByZelbiIdAndSourceId(1, 1)
        compare(ids.length, 1, "Trust codes one span of the answer")
        return bzxFile.highlight(ids[0])
    }

    function storedText() {
        return bzxFile.answer(1).answer
    }

    function typeAt(position, text) {
        editor.forceActiveFocus()
        editor.cursorPosition = position
        for (var i = 0; i < text.length; ++i)
            keyClick(text[i] === " " ? Qt.Key_Space : text[i])
    }

    // What had the keys before the dialog opened: the screen behind it (a source's text,
    // whose letter keys code a selection by shortcut).
    Component {
        id: behindComponent
        TextEdit { text: "" }
    }

    // A stand-in for the dialog base whose fade-in stops short of fully shown: the answer
    // waits for it, so keys can come while the editor is not yet loaded.
    Component {
        id: heldFadeComponent
        QtObject {
            property real opacity: 0.5
            function close() {}
        }
    }

    // The window's own undo and redo (the action bar's), which must not take a key meant
    // for the editor.
    Component {
        id: windowShortcutsComponent
        Item {
            id: shortcuts
            property int taken: 0
            Shortcut {
                sequence: "Ctrl+Z"
                onActivated: shortcuts.taken += 1
            }
            Shortcut {
                sequence: "Ctrl+Y"
                onActivated: shortcuts.taken += 1
            }
        }
    }

    readonly property var undoKey: ({ key: Qt.Key_Z, modifiers: Qt.ControlModifier })
    readonly property var redoKey: ({ key: Qt.Key_Y, modifiers: Qt.ControlModifier })

    // A character, a key, or a key with modifiers, as the user types it.
    function press(entry) {
        if (typeof entry === "object")
            keyClick(entry.key, entry.modifiers)
        else
            keyClick(entry === " " ? Qt.Key_Space : entry)
    }

    function focusBehind() {
        var behind = createTemporaryObject(behindComponent, test.shownWindow.contentItem)
        behind.forceActiveFocus()
        verify(behind.activeFocus)
        return behind
    }

    function typeKeys(text) {
        for (var i = 0; i < text.length; ++i)
            keyClick(text[i] === " " ? Qt.Key_Space : text[i])
    }

    // Keys typed once the editor shows it takes them go in at the caret, though nothing in
    // the dialog was clicked and the screen behind had the keyboard before it opened.
    function test_keysGoToTheEditorNotBehindIt() {
        var behind = focusBehind()
        openEditor()
        tryVerify(function () { return !editor.readOnly }, generousWait)
        tryCompare(editor, "cursorPosition", 20, generousWait)
        typeKeys("new ")
        compare(editor.getText(20, 24), "new ")
        compare(editor.cursorPosition, 24)
        compare(behind.text, "", "the screen behind the dialog took none of the keys")
    }

    // Keys typed at the caret, and the text the editor makes of them there. An editing
    // shortcut is the editor's own (its undo takes back the typing before it as one step).
    function keyRows() {
        return [
            { tag: "nothing typed", keys: [], typed: "" },
            { tag: "letters and a correction", keys: ["a", "b", Qt.Key_Backspace, "c", " "], typed: "ac " },
            { tag: "many keys", keys: "word ".repeat(400).split(""), typed: "word ".repeat(400) },
            { tag: "an undo with nothing typed", keys: [undoKey], typed: "" },
            { tag: "an undo of the letters before it", keys: ["a", "b", undoKey], typed: "" },
            { tag: "an undo and a redo", keys: ["a", "b", undoKey, redoKey], typed: "ab" },
            { tag: "letters after an undo", keys: ["a", "b", undoKey, "c"], typed: "c" }
        ]
    }

    // The rows' texts are what the editor does with the keys once its text is in, and no
    // shortcut of the window takes one of them.
    function test_keysTypedOnceTheAnswerIsLoaded_data() {
        return keyRows()
    }

    function test_keysTypedOnceTheAnswerIsLoaded(data) {
        var shortcuts = createTemporaryObject(windowShortcutsComponent, test.shownWindow.contentItem)
        var answer = storedText()
        openEditor()
        tryCompare(editor, "cursorPosition", 20, generousWait)
        verify(editor.activeFocus, "the editor has the keyboard")
        for (var i = 0; i < data.keys.length; ++i)
            press(data.keys[i])
        compare(editor.getText(0, editor.length), answer.slice(0, 20) + data.typed + answer.slice(20))
        compare(editor.cursorPosition, 20 + data.typed.length)
        compare(shortcuts.taken, 0, "the window's shortcuts took no key")
    }

    // Keys typed while the dialog fades in, before the answer is in, are neither lost nor
    // given to the screen behind or the window's shortcuts: they land at the caret, in
    // order, once the text is in, and the editor makes of them what it makes of them then.
    function test_keysTypedWhileTheAnswerLoadsLandAtTheCaretInOrder_data() {
        return keyRows()
    }

    function test_keysTypedWhileTheAnswerLoadsLandAtTheCaretInOrder(data) {
        var behind = focusBehind()
        var shortcuts = createTemporaryObject(windowShortcutsComponent, test.shownWindow.contentItem)
        var answer = storedText()
        var fade = createTemporaryObject(heldFadeComponent, test)
        showDialog("QuestionAnswer/EditAnswerDialogImplementation.qml", { answerId: 1, cursor: 20, dialogBase: fade })
        verify(editor.readOnly, "not editable while it fades in")
        for (var i = 0; i < data.keys.length; ++i)
            press(data.keys[i])
        compare(editor.length, 0, "the answer waits for the dialog to be fully shown")
        fade.opacity = 1
        tryVerify(function () { return editor.getText(0, 10) === "We trusted" }, generousWait)
        // The held keys went in with the text, in the same call.
        compare(editor.getText(0, editor.length), answer.slice(0, 20) + data.typed + answer.slice(20))
        compare(editor.cursorPosition, 20 + data.typed.length)
        verify(editor.activeFocus, "the editor has the keyboard")
        compare(behind.text, "")
        compare(shortcuts.taken, 0, "the window's shortcuts took no key")
        // And what comes after them follows them.
        typeKeys("z")
        compare(editor.getText(20, 21 + data.typed.length), data.typed + "z")
        click("saveButton")
        verify(storedText().indexOf(data.typed + "z") >= 0, storedText())
    }

    function test_title() {
        openEditor()
        compare(findChild(dialog, "title").text, "Edit Answer")
        tryCompare(editor, "cursorPosition", 20, generousWait)
    }

    function test_typedTextKeepsHighlightOnItsWords() {
        openEditor()
        var steps = undoManager.count
        typeAt(3, "big ")
        compare(editor.getText(0, 14), "We big trusted")
        click("saveButton")
        waitClosed()
        verify(storedText().indexOf("We big trusted") >= 0, storedText())
        compare(trust().start, 7)
        compare(trust().length, 14)
        compare(undoManager.count, steps + 1)
    }

    function test_pasteInsideHighlightGrowsItAndOneUndoRestoresBoth() {
        openEditor()
        var before = storedText()
        editor.insert(5, "0123456789")
        click("saveButton")
        waitClosed()
        compare(trust().start, 3)
        compare(trust().length, 24)
        verify(storedText().indexOf("We tr0123456789usted") >= 0, storedText())
        undoManager.undo()
        tryVerify(function () { return trust().length === 14 }, generousWait)
        compare(trust().start, 3)
        compare(storedText(), before)
    }

    function test_saveOnAFullDiskKeepsTheDialogWithTheTypedText() {
        openEditor()
        var before = storedText()
        var steps = undoManager.count
        // More than the file's free pages can hold.
        editor.insert(3, "big ".repeat(5000))
        failedSpy.clear()
        verify(fixture.setDiskFull(true))
        click("saveButton")
        fixture.setDiskFull(false)
        compare(failedSpy.count, 1, "the user is told")
        verify(failedSpy.signalArguments[0][1].indexOf("disk is full") >= 0, failedSpy.signalArguments[0][1])
        verify(!closed, "the dialog stays open")
        compare(editor.getText(0, 14), "We big big big")
        verify(editor.getText(0, editor.length).indexOf("big trusted") > 0)
        compare(storedText(), before)
        compare(undoManager.count, steps)
        // With room again, the same text is saved.
        click("saveButton")
        waitClosed()
        verify(storedText().indexOf("big big trusted") >= 0)
    }

    SignalSpy {
        id: failedSpy
        target: undoManager
        signalName: "editFailed"
    }

    function test_cancelWritesNothing() {
        openEditor()
        var before = storedText()
        var steps = undoManager.count
        typeAt(3, "big ")
        click("cancelButton")
        waitClosed()
        compare(storedText(), before)
        compare(undoManager.count, steps)
        compare(trust().start, 3)
    }

    function test_formatsOnlyASelection_data() {
        return [
            { tag: "bold", button: "boldButton" },
            { tag: "italic", button: "italicButton" },
            { tag: "underline", button: "underlineButton" }
        ]
    }

    function test_formatsOnlyASelection(data) {
        openEditor()
        var plain = editor.convertDocToHtml()
        editor.cursorPosition = 5
        click(data.button)
        compare(editor.convertDocToHtml(), plain, "no selection, no change")
        editor.select(3, 10)
        click(data.button)
        verify(editor.convertDocToHtml() !== plain, "the selection is formatted")
        compare(editor.selectionStart, 3)
        compare(editor.selectionEnd, 10)
    }
}
