import QtQuick 2.12
import QtTest 1.2
import "qrc:///qml"
import "qrc:///qml/singletons"

// The source column on the main screen: its share of the width, the grip on the splitter,
// and the room it takes from the canvas for the memos.
TestCase {
    id: test
    name: "MainScreenColumns"
    when: windowShown
    visible: true
    width: 1600
    height: 800

    Component {
        id: screenComponent
        MainScreen {}
    }

    function cleanup() {
        CentralManager.showMemosPanel = false
        CentralManager.switchToDefaultView()
        verify(fixture.reopen())
    }

    function test_memosPanelWidensTheColumn_data() {
        return [
            { tag: "room to spare", width: 1600, grows: true },
            { tag: "laptop window", width: 1280, grows: true },
            { tag: "small window", width: 1024, grows: false },
            { tag: "smallest window", width: 980, grows: false }
        ]
    }

    // The text's width in the column: what the memo column (while shown), the memo icons,
    // the highlights column, the text's margins and the scroll bar leave.
    function textWidth(column) {
        return column.width - (CentralManager.showMemosPanel ? CentralManager.memoColumnWidth : 0) - 25
                - CentralManager.highlightsColumnWidth - 16 - ApplicationStyle.scroll_bar_size
    }

    // With room to spare the memo column comes from the canvas and goes back to it. In a
    // window too small for both the canvas keeps its 540 all the same: the memo column
    // narrows instead, leaving the text two thirds of what they share.
    function test_memosPanelWidensTheColumn(data) {
        var screen = createTemporaryObject(screenComponent, test, { width: data.width, height: 800 })
        var column = screen.rightColumn
        tryVerify(function () { return column.width > 0 && column.children[0].item !== null }, generousWait)
        var sources = column.children[0].item
        verify(column.width >= 300)
        verify(screen.leftColumnWidth >= 540, screen.leftColumnWidth)
        if (data.grows)
            compare(column.width, Math.round(data.width * 0.45))
        verify(sources.grip.visible)
        var before = column.width
        CentralManager.showMemosPanel = true
        verify(screen.leftColumnWidth >= 540, screen.leftColumnWidth)
        if (data.grows) {
            compare(column.width, before + CentralManager.memoColumnSize)
            compare(CentralManager.memoColumnWidth, CentralManager.memoColumnSize)
        } else {
            compare(column.width, before)
            verify(CentralManager.memoColumnWidth < CentralManager.memoColumnSize, CentralManager.memoColumnWidth)
            verify(CentralManager.memoColumnWidth >= 60, CentralManager.memoColumnWidth)
        }
        verify(textWidth(column) >= 2 * CentralManager.memoColumnWidth - 1, textWidth(column))
        compare(screen.leftColumnWidth + 4 + column.width, data.width)
        CentralManager.showMemosPanel = false
        compare(column.width, before)
        compare(screen.leftColumnWidth + 4 + column.width, data.width)
        // The grip makes way for the search panel, which disables the canvas under it.
        CentralManager.showSearchPanel = true
        verify(!sources.grip.visible)
        verify(!screen.leftColumnEnabled)
        CentralManager.showSearchPanel = false
        verify(screen.leftColumnEnabled)
    }

    // Narrowing the window takes from the sources before the canvas goes below its 540.
    function test_narrowingKeepsTheCanvas() {
        var screen = createTemporaryObject(screenComponent, test, { width: 1600, height: 800 })
        var column = screen.rightColumn
        tryVerify(function () { return column.width > 0 }, generousWait)
        CentralManager.showMemosPanel = true
        var sizes = [1280, 1024, 980]
        for (var i = 0; i < sizes.length; ++i) {
            screen.width = sizes[i]
            tryVerify(function () { return screen.leftColumnWidth + 4 + column.width === sizes[i] }, generousWait,
                      String(sizes[i]))
            verify(screen.leftColumnWidth >= 540, sizes[i] + ": " + screen.leftColumnWidth)
            verify(column.width >= 300, sizes[i] + ": " + column.width)
        }
    }

    function test_widenedWindowGivesTheSourcesBack_data() {
        return [
            { tag: "memos hidden", memos: false, narrowMemos: false, drag: 0 },
            { tag: "memos shown", memos: true, narrowMemos: true, drag: 0 },
            { tag: "memos shown in the narrow window", memos: false, narrowMemos: true, drag: 0 },
            { tag: "memos hidden in the narrow window", memos: true, narrowMemos: false, drag: 0 },
            { tag: "splitter dragged, memos hidden", memos: false, narrowMemos: false, drag: 150 },
            { tag: "splitter dragged, memos shown", memos: true, narrowMemos: true, drag: -100 }
        ]
    }

    // A window narrowed to 980 and widened to 1280 again gives the sources the width they had
    // at 1280 with the memos as they are at the end: the starting share, or what the user
    // dragged the splitter to (drag: how far the handle moves to the left).
    function test_widenedWindowGivesTheSourcesBack(data) {
        var screen = createTemporaryObject(screenComponent, test, { width: 1280, height: 800 })
        var column = screen.rightColumn
        tryVerify(function () { return column.width > 0 }, generousWait)
        CentralManager.showMemosPanel = data.narrowMemos
        var expected = column.width
        CentralManager.showMemosPanel = data.memos
        if (data.drag !== 0) {
            var before = column.width
            mouseDrag(screen, screen.leftColumnWidth + 2, 400, -data.drag, 0)
            // Smoothed, the handle leaves out the part of the move that started the drag.
            verify((column.width - before) / data.drag > 0.5, before + " -> " + column.width)
            expected = column.width
        }
        var sizes = [1024, 980, 1280]
        for (var i = 0; i < sizes.length; ++i) {
            screen.width = sizes[i]
            if (sizes[i] === 980)
                CentralManager.showMemosPanel = data.narrowMemos
            compare(screen.leftColumnWidth + 4 + column.width, sizes[i])
            verify(screen.leftColumnWidth >= 540, sizes[i] + ": " + screen.leftColumnWidth)
        }
        compare(column.width, expected)
    }

    // A press on the canvas column takes the keys from a text that had them (the canvas
    // takes no focus of its own), so Ctrl+Z and Ctrl+Y reach the project's undo again.
    function test_canvasPressEndsTyping() {
        var screen = createTemporaryObject(screenComponent, test, { width: 1600, height: 800 })
        var note = createTemporaryQmlObject("import QtQuick 2.12; TextEdit { x: 1000; width: 100; height: 20 }", test)
        note.forceActiveFocus()
        verify(note.activeFocus)
        mouseClick(screen, 300, 600)
        verify(!note.activeFocus)
    }
}
