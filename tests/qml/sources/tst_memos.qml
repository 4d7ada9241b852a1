import QtQuick 2.12
import QtTest 1.2
import Velkaro 1.2
import "qrc:///qml/singletons"
import "qrc:///qml/sources"

// Memos in a real program window, so that closing it is the program's own close.
TestCase {
    id: test
    name: "Memos"
    when: windowShown

    readonly property int firstSource: 1
    readonly property int secondSource: 2
    readonly property int questionId: 1
    property var window: null
    property var column: null
    property bool windowGone: true
    // The text of each memo whose saving was announced, as it was when announced.
    property var announcedMemoTexts: []

    function noteAnnouncedMemo(memoId) {
        announcedMemoTexts = announcedMemoTexts.concat([bzxFile.memo(memoId).content])
    }

    Component {
        id: windowComponent
        VelkaroWindow {
            property alias column: column
            width: 900
            height: 800
            visible: true
            Component.onDestruction: test.windowGone = true
            SourceColumn {
                id: column
                anchors.fill: parent
            }
        }
    }

    function init() {
        CentralManager.currentSourceId = -1
        CentralManager.currentMemoId = -1
        CentralManager.showMemosPanel = false
        CentralManager.switchToDefaultView()
        window = windowComponent.createObject(null)
        verify(window)
        windowGone = false
        waitForRendering(window.contentItem, generousWait)
        column = window.column
    }

    function cleanup() {
        // Gone before the project is replaced: a window half taken down while the project
        // changes would still be making answer items.
        if (window)
            window.destroy()
        tryVerify(function () { return test.windowGone }, generousWait)
        window = null
        column = null
        CentralManager.showMemosPanel = false
        verify(fixture.reopen())
    }

    function shownItem(sourceId) {
        tryCompare(CentralManager, "currentSourceId", sourceId, generousWait)
        var panel = column.sourcePanel
        tryVerify(function () { var item = panel.answerItem(0); return item !== null && item.sourceId === sourceId }, generousWait)
        var item = panel.answerItem(0)
        tryCompare(item, "loaded", true, generousWait)
        return item
    }

    function memoItems(item) {
        var items = []
        var repeater = item.memosBar.repeater
        for (var i = 0; i < repeater.count; ++i)
            items.push(repeater.itemAt(i))
        return items
    }

    function memoItemOf(item, memoId) {
        return memoItems(item).filter(function (memo) { return memo.memoId === memoId })[0]
    }

    // Drops [start, end) of the shown answer on its memo column; the new memo's id.
    function dropOnMemoColumn(item, start, end) {
        var before = bzxFile.memos(item.sourceId).map(function (memo) { return memo.memoId })
        item.textView.select(start, end)
        var rect = item.textView.positionToRectangle(start + 1)
        mousePress(item.textView, rect.x + 2, rect.y + rect.height / 2)
        var bar = item.memosBar
        var over = bar.mapToItem(item.textView, bar.width / 2, Math.min(bar.height / 2, 20))
        mouseMove(item.textView, over.x, over.y)
        wait(850)
        mouseRelease(item.textView, over.x, over.y)
        var added = null
        tryVerify(function () {
            var fresh = bzxFile.memos(item.sourceId).filter(function (memo) { return before.indexOf(memo.memoId) < 0 })
            added = fresh.length === 1 ? fresh[0] : null
            return added !== null
        }, generousWait)
        return added
    }

    function typeIntoNewMemo(text) {
        var item = shownItem(firstSource)
        var memo = dropOnMemoColumn(item, 3, 10)
        compare(memo.start, 3 + item.styledOffset)
        compare(memo.length, 7)
        compare(memo.questionId, questionId)
        compare(memo.content, "")
        tryCompare(CentralManager, "currentMemoId", memo.memoId, generousWait)
        verify(CentralManager.showMemosPanel)
        var note = null
        tryVerify(function () { note = memoItemOf(item, memo.memoId); return note !== undefined }, generousWait)
        tryVerify(function () { return note.editor.activeFocus }, generousWait)
        for (var i = 0; i < text.length; ++i)
            keyClick(text.charAt(i))
        compare(note.editor.text, text)
        return memo.memoId
    }

    function test_existingMemoShowsItsContent() {
        var item = shownItem(firstSource)
        var memos = memoItems(item)
        compare(memos.length, 1)
        compare(memos[0].content, "Trust comes first.")
        compare(memos[0].editor.textFormat, TextEdit.PlainText)
        CentralManager.showMemosPanel = true
        compare(memos[0].width, CentralManager.memoColumnSize - 2 + 25)
    }

    function test_currentMemoSelectsItsRange() {
        var item = shownItem(firstSource)
        CentralManager.hasUserSelectedText = false
        CentralManager.currentMemoId = 1
        compare(item.textView.selectionStart, 3 - item.styledOffset)
        compare(item.textView.selectedText, "trusted them a")
    }

    function test_typedTextSurvivesASourceSwitch() {
        var memoId = typeIntoNewMemo("Keep me")
        // No focus change: the items of the old source simply go.
        column.tabs.switchToSource(secondSource, firstSource)
        tryCompare(CentralManager, "currentSourceId", secondSource, generousWait)
        tryVerify(function () { return bzxFile.memo(memoId).content === "Keep me" }, generousWait)
    }

    function test_typedTextSurvivesAWindowClose() {
        var memoId = typeIntoNewMemo("Closing")
        window.close()
        tryVerify(function () { return bzxFile.memo(memoId).content === "Closing" }, generousWait)
    }

    function test_typedTextIsStoredShortlyAfterTyping() {
        var memoId = typeIntoNewMemo("Paused")
        tryVerify(function () { return bzxFile.memo(memoId).content === "Paused" }, generousWait)
        compare(bzxFile.memo(memoId).author, CentralManager.currentAuthor)
    }

    // Closed right after the typing, before the pause that stores it.
    function test_typedTextSurvivesAProjectClose() {
        var memoId = typeIntoNewMemo("Before closing")
        var path = fixture.projectPath
        bzxFile.close()
        verify(bzxFile.openFile(path, false, "", false))
        compare(bzxFile.memo(memoId).content, "Before closing")
        compare(bzxFile.memo(memoId).author, CentralManager.currentAuthor)
    }

    function test_unchangedTextStoresNothing() {
        var item = shownItem(firstSource)
        CentralManager.showMemosPanel = true
        var note = memoItemOf(item, 1)
        note.editor.forceActiveFocus()
        tryCompare(CentralManager, "currentMemoId", 1, generousWait)
        var steps = undoManager.count
        item.textView.forceActiveFocus()
        tryCompare(CentralManager, "currentMemoId", -1, generousWait)
        compare(undoManager.count, steps)
    }

    // A memo's text changed by an undo or redo is shown, current, without taking the keys:
    // the next Ctrl+Z is the project's again. A memo the user adds takes them (above).
    function test_undoneMemoTextLeavesTheKeysAlone_data() {
        return [{tag: "undo", redo: false}, {tag: "undo and redo", redo: true}]
    }

    function test_undoneMemoTextLeavesTheKeysAlone(data) {
        var memoId = typeIntoNewMemo("Typed")
        var item = shownItem(firstSource)
        var note = memoItemOf(item, memoId)
        item.textView.forceActiveFocus()
        tryVerify(function () { return bzxFile.memo(memoId).content === "Typed" }, generousWait)
        announcedMemoTexts = []
        CentralManager.notifyMemoAdded.connect(noteAnnouncedMemo)
        undoManager.undo()
        tryVerify(function () { return announcedMemoTexts.indexOf("") >= 0 }, generousWait, "the undo is announced")
        var expected = ""
        if (data.redo) {
            undoManager.redo()
            expected = "Typed"
            tryVerify(function () { return announcedMemoTexts.lastIndexOf("Typed") > announcedMemoTexts.indexOf("") },
                      generousWait, "the redo is announced")
        }
        CentralManager.notifyMemoAdded.disconnect(noteAnnouncedMemo)
        compare(bzxFile.memo(memoId).content, expected)
        compare(CentralManager.currentMemoId, memoId)
        tryCompare(note.editor, "text", expected, generousWait)
        verify(!note.editor.activeFocus, "the memo does not hold the keys")
        verify(item.textView.activeFocus)
    }

    function test_removeMemo() {
        var item = shownItem(firstSource)
        var note = memoItemOf(item, 1)
        compare(note.menu.items[0].text, "Remove Memo")
        note.menu.items[0].trigger()
        tryVerify(function () { return !bzxFile.memo(1).isValid }, generousWait)
        tryCompare(item.memosBar.repeater, "count", 0, generousWait)
    }

    function test_iconHoverMakesMemoCurrent() {
        var item = shownItem(firstSource)
        var note = memoItemOf(item, 1)
        mouseMove(note, note.width - 5, 5)
        tryCompare(CentralManager, "currentMemoId", 1, generousWait)
        mouseMove(item.textView, item.textView.width - 5, item.textView.height - 5)
        tryCompare(CentralManager, "currentMemoId", -1, generousWait)
    }

    function test_dropOnHeaderToggleMakesMemo() {
        var item = shownItem(firstSource)
        var before = bzxFile.memos(firstSource).length
        item.textView.select(3, 10)
        var rect = item.textView.positionToRectangle(4)
        mousePress(item.textView, rect.x + 2, rect.y + rect.height / 2)
        var toggle = column.headerRow.memoToggle
        var over = toggle.mapToItem(item.textView, toggle.width / 2, toggle.height / 2)
        mouseMove(item.textView, over.x, over.y)
        wait(850)
        mouseRelease(item.textView, over.x, over.y)
        tryCompare(bzxFile.memos(firstSource), "length", before + 1, generousWait)
    }
}
