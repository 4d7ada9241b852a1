import QtQuick 2.12
import QtTest 1.2
import "qrc:///qml/singletons"

TestCase {
    id: test
    name: "CentralManager"

    SignalSpy { id: spy; target: CentralManager }
    SignalSpy { id: lockSpy; target: CentralManager; signalName: "setNewUndoStackLock" }
    SignalSpy { id: unlockSpy; target: CentralManager; signalName: "removeUndoStackLock" }

    function init() {
        CentralManager.switchToDefaultView()
        CentralManager.showOpenFileDialog = false
        CentralManager.searchPanelMinimized = false
        CentralManager.showMemosPanel = false
        CentralManager.currentMemoId = -1
        spy.clear()
        lockSpy.clear()
        unlockSpy.clear()
    }

    // Each store signal reaches the interface as CentralManager's own signal, with its
    // arguments (the answer's two ids swapped).
    function test_forwardedStoreSignals_data() {
        return [
            { tag: "highlightsUpdated", emit: function () { bzxFile.highlightsUpdated(1, 2) },
              signal: "notifyHighlightsChanged", args: [1, 2] },
            { tag: "zelbisUpdated", emit: function () { bzxFile.zelbisUpdated() },
              signal: "notifyZelbisChanged", args: [] },
            { tag: "zelbiUpdated", emit: function () { bzxFile.zelbiUpdated(2) },
              signal: "notifyZelbiUpdated", args: [2] },
            { tag: "zelbiDeleted", emit: function () { bzxFile.zelbiDeleted(3) },
              signal: "notifyZelbiUpdated", args: [3] },
            { tag: "sourcesChanged", emit: function () { bzxFile.sourcesChanged() },
              signal: "notifySourcesChanged", args: [] },
            { tag: "groupsUpdated", emit: function () { bzxFile.groupsUpdated() },
              signal: "notifyGroupsChanged", args: [] },
            { tag: "metadataUpdated", emit: function () { bzxFile.metadataUpdated(true, 5) },
              signal: "notifyMetadataUpdated", args: [true, 5] },
            { tag: "answerChanged swaps the ids", emit: function () { bzxFile.answerChanged(3, 7) },
              signal: "notifyStructuredQuestionChanged", args: [7, 3] },
            { tag: "newSourceAdded", emit: function () { bzxFile.newSourceAdded(9) },
              signal: "notifyNewSourceAdded", args: [9] }
        ]
    }

    function test_forwardedStoreSignals(data) {
        spy.signalName = data.signal
        data.emit()
        compare(spy.count, 1)
        compare(spy.signalArguments[0].length, data.args.length)
        for (var i = 0; i < data.args.length; ++i)
            compare(spy.signalArguments[0][i], data.args[i])
    }

    function test_highlightCountsFollowTheStore() {
        CentralManager.totalNumberOfHighlights = 0
        bzxFile.highlightsUpdated(1, 1)
        tryCompare(CentralManager, "totalNumberOfHighlights", 3, generousWait)
        compare(CentralManager.maxNumberOfHighlights, 1)

        var highlight = instantiator.highlight()
        highlight.zelbiId = 1
        highlight.sourceId = 2
        highlight.questionId = 1
        highlight.start = 30
        highlight.length = 5
        undoManager.addHighlight(highlight)
        tryCompare(CentralManager, "totalNumberOfHighlights", 4, generousWait)
        compare(CentralManager.maxNumberOfHighlights, 2)
    }

    // The author typed in the open dialog is stamped on what the user makes next, and
    // a new memo opens the memos panel on itself.
    function test_newMemoCarriesTheAuthorAndBecomesCurrent() {
        CentralManager.currentAuthor = "Ann"
        spy.signalName = "notifyMemoAdded"
        var memo = instantiator.memo()
        memo.sourceId = 1
        memo.questionId = 1
        memo.start = 20
        memo.length = 4
        memo.content = "Less and less."
        undoManager.addMemo(memo)
        tryCompare(spy, "count", 1, generousWait)
        var memoId = spy.signalArguments[0][0]
        verify(memoId > 2, "a new memo id")
        compare(bzxFile.memo(memoId).author, "Ann")
        verify(CentralManager.showMemosPanel)
        compare(CentralManager.currentMemoId, memoId)
        CentralManager.currentAuthor = ""
    }

    function test_fileFromTheDesktopShowsTheOpenDialog() {
        var path = fixture.copyProject()
        fixture.sendFileOpen(path)
        compare(appHelper.userInvokedFile, path)
        verify(CentralManager.showOpenFileDialog)

        // Cleared by the dialog that used it: nothing shows.
        CentralManager.showOpenFileDialog = false
        appHelper.clearUserInvokedFile()
        verify(!CentralManager.showOpenFileDialog)
    }

    function test_searchAndMetadataPanelsExcludeEachOther() {
        CentralManager.showMetadataPanel = true
        CentralManager.showMetadataOverviewPanel = true
        CentralManager.showSearchPanel = true
        verify(!CentralManager.showMetadataPanel)
        verify(!CentralManager.showMetadataOverviewPanel)
        verify(!CentralManager.canvasEnabled)
        compare(CentralManager.topRightText, "Search Results")

        CentralManager.searchPanelMinimized = true
        verify(CentralManager.canvasEnabled)
        CentralManager.showMetadataPanel = true
        verify(!CentralManager.showSearchPanel)
        verify(!CentralManager.searchPanelMinimized)
        compare(CentralManager.topRightText, "")
    }

    function test_viewsThatReplaceTheCanvasLockTheUndoStack_data() {
        return [
            { tag: "hierarchy", show: function () { CentralManager.showHierarchyViewForZelbi = 2 },
              hide: function () { CentralManager.showHierarchyViewForZelbi = -1 }, hidesSearch: true },
            { tag: "overlap", show: function () { CentralManager.showOverlapViewForZelbiId = 1 },
              hide: function () { CentralManager.showOverlapViewForZelbiId = 0 }, hidesSearch: true },
            { tag: "query screen", show: function () { CentralManager.showQueryScreen = true },
              hide: function () { CentralManager.showQueryScreen = false }, hidesSearch: false }
        ]
    }

    function test_viewsThatReplaceTheCanvasLockTheUndoStack(data) {
        CentralManager.showSearchPanel = true
        data.show()
        compare(lockSpy.count, 1)
        compare(unlockSpy.count, 0)
        compare(CentralManager.showSearchPanel, !data.hidesSearch)
        data.hide()
        compare(lockSpy.count, 1)
        compare(unlockSpy.count, 1)
    }

    function test_leavingTheHierarchyDropsItsPropertiesColumn() {
        CentralManager.showHierarchyViewForZelbi = 1
        CentralManager.showMetadataForZelbi = true
        CentralManager.showHierarchyViewForZelbi = -1
        verify(!CentralManager.showMetadataForZelbi)
    }

    function test_hoveredActionsDriveTheStatusMessage_data() {
        return [
            { tag: "tooltip preferred", text: "Undo", tooltip: "Undo the last edit", message: "Undo the last edit" },
            { tag: "text without tooltip", text: "Undo", tooltip: "", message: "Undo" },
            { tag: "neither", text: undefined, tooltip: undefined, message: "" }
        ]
    }

    function test_hoveredActionsDriveTheStatusMessage(data) {
        spy.signalName = "showStatusMessage"
        CentralManager.onButtonHoverChanged({ hovered: true, text: data.text, tooltip: data.tooltip })
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], data.message)
        compare(spy.signalArguments[0][1], 0)

        spy.clear()
        spy.signalName = "dismissStatusMessage"
        CentralManager.onButtonHoverChanged({ hovered: false, text: data.text, tooltip: data.tooltip })
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], data.message)
    }

    function test_openingAProjectReturnsToTheDefaultView() {
        CentralManager.showSearchPanel = true
        CentralManager.showQueryScreen = true
        CentralManager.showOverlapViewForZelbiId = 2
        verify(fixture.reopen())
        verify(!CentralManager.showSearchPanel)
        verify(!CentralManager.showQueryScreen)
        compare(CentralManager.showOverlapViewForZelbiId, -1)
        verify(!undoManager.canUndo)
        verify(CentralManager.hasFileOpen)
        compare(CentralManager.currentFile, fixture.projectPath)
    }

    function test_closingAProjectReturnsToTheDefaultView() {
        CentralManager.showSearchPanel = true
        CentralManager.showHierarchyViewForZelbi = 1
        undoManager.addZelbi({ x: 10, y: 10, title: "Gone" })
        verify(undoManager.canUndo)
        // The store announces the close as it happens, with its opened state.
        bzxFile.close()
        verify(!CentralManager.hasFileOpen)
        verify(!undoManager.canUndo)
        verify(!CentralManager.showSearchPanel)
        compare(CentralManager.showHierarchyViewForZelbi, -1)
        verify(fixture.reopen())
        tryVerify(function () { return CentralManager.hasFileOpen }, generousWait)
    }

    function test_autoPositions_data() {
        return [
            { tag: "one circle", index: 0, count: 1, x: 350, y: 262.5 },
            { tag: "third of three", index: 2, count: 3, x: 350, y: 420 },
            { tag: "fifth of five", index: 4, count: 5, x: 350, y: 262.5 },
            { tag: "last of twelve", index: 11, count: 12, x: 560, y: 446.25 },
            { tag: "negative index", index: -1, count: 4, x: 0, y: 0 },
            { tag: "grid start", index: 0, count: 13, x: 56, y: 42 },
            { tag: "grid second row", index: 7, count: 13, x: 308, y: 199.5 }
        ]
    }

    function test_autoPositions(data) {
        var position = CentralManager.getAutoposition(data.index, data.count)
        fuzzyCompare(position.x, data.x, 0.001)
        fuzzyCompare(position.y, data.y, 0.001)
    }

    // The new-zelbi button places within the canvas less the circle's margin; a drop on
    // it within the whole canvas.
    function test_newZelbiPositionsStayOnTheCanvas() {
        compare(CentralManager.canvasBaseHeight, 525)
        for (var i = 0; i < 40; ++i) {
            var button = CentralManager.newZelbiPosition()
            verify(button.x >= 0 && button.x < 650, "x " + button.x)
            verify(button.y >= 0 && button.y < 475, "y " + button.y)
            var drop = CentralManager.newZelbiPositionForDrop()
            verify(drop.x >= 0 && drop.x < 700, "x " + drop.x)
            verify(drop.y >= 0 && drop.y < 525, "y " + drop.y)
        }
    }

    function test_lineHeightIsOneLineOfTheDefaultFont() {
        verify(CentralManager.lineHeight > 5)
        verify(CentralManager.lineHeight < 60)
    }

    function test_autoArrangeMode() {
        CentralManager.setZelbiAutoArrangeMode(true, 260, 1)
        verify(CentralManager.autoArrangeZelbis)
        compare(CentralManager.zelbisOrderField, 260)
        CentralManager.setZelbiAutoArrangeMode(false, 0, 0)
    }
}
