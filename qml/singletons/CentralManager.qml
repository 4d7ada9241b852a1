pragma Singleton
import QtQuick 2.12
import Qt.labs.settings 1.0
import Velkaro 1.4
import "Preferences.js" as Preferences
import "../Utils.js" as Utils

// The shared state of the interface. Screens, panels and dialogs are shown by setting
// its flags and hidden by resetting them; documents talk to each other only through its
// properties and signals.
Item {
    id: manager

    visible: false

    property bool darkTheme: true
    property int currentSourceId: -1
    // The open project's path. Every open, new project, save-as and merge result passes
    // through the store's open, which the connection below follows even after a screen
    // or a test assigned a path here.
    property string currentFile: bzxFile.filePath
    readonly property bool hasFileOpen: bzxFile.isOpened
    property string currentAuthor: ""
    readonly property bool singleQuestionMode: bzxFile.singleQuestionMode

    // Dialogs of the main window's host: see MainWindow.qml for which wins.
    property bool showOpenFileDialog: true
    property bool showIntroSlider: false
    property int showImportDialog: 0
    property bool showCSVImportDialog: false
    property bool showGeneralPreferencesDialog: false
    property bool showGroupEditor: false
    property bool showMetadataEditor: false
    property bool showEditQuestionsDialog: false
    property bool showAboutDialog: false
    property bool showZelbiShortcutKeyEditorDialog: false
    property bool showMergeProjectsDialog: false
    property bool showExportQDADialog: false
    property int showPreferencesDialogForZelbi: -1
    property int showMergeDialogForZelbiId: -1
    property int showInlineMetadataKeyValueEditor: 0
    property var showAnswerEditor: null
    property var promptDialogData: null
    property int showExportDOCXDialog: 0
    property string reportOutputFolder: ""
    property string wordCloudOutputFolder: ""
    property var reportCriteria: null

    // Views and panels.
    property int showHierarchyViewForZelbi: -1
    property int showOverlapViewForZelbiId: 0
    readonly property bool showingOverlapOrHierarchy: showOverlapViewForZelbiId > 0 || showHierarchyViewForZelbi > 0
    property bool showMetadataForZelbi: false
    property bool showMetadataPanel: false
    property bool showMetadataOverviewPanel: false
    property bool showSearchPanel: false
    property bool searchPanelMinimized: false
    property bool showMemosPanel: false
    property bool showQueryScreen: false
    property bool twoPaneQuery: false
    property bool showAsTreeView: false
    property bool showQueryPanelInQueryScreen: true
    readonly property bool canvasEnabled: !showSearchPanel || searchPanelMinimized
    readonly property string topRightText: showSearchPanel ? qsTr("Search Results") : ""

    // Per-project preferences, restored when a project opens.
    property int highlightsColumnWidth: Preferences.highlightsColumnWidth.defaultValue
    property int sourceFontSize: Preferences.sourceFontSize.defaultValue
    property int memoColumnSize: 150
    // The memo column as shown: the main screen narrows it in a narrow sources column.
    property real memoColumnWidth: memoColumnSize
    property bool showNumberOfCodingsInZelbis: false
    property bool generateOverlapViews: false
    property bool generateHierarchyViews: false

    // The logical zelbi canvas.
    readonly property int canvasBaseWidth: 700
    readonly property real canvasAspectRatio: 4 / 3
    readonly property int canvasBaseHeight: canvasBaseWidth / canvasAspectRatio
    property real canvasBaseScale: 1.0
    // The zoom of the circle canvas, set by the status bar's slider (1 to 2.5).
    property real canvasZoom: 1.0
    property bool autoArrangeZelbis: false
    property int zelbisOrderField: ZelbiProxyModel.NoSort
    property int zelbisOrder: VelkaroQML.OrderAscending

    property int totalNumberOfHighlights: 0
    property int maxNumberOfHighlights: 0
    property bool animationsOn: false
    // Dialogs shown at the moment; every dialog base counts itself in and out.
    property int overlayCount: 0
    property int currentMemoId: -1
    // Whether the memo becoming current now takes the keyboard focus. A memo the user has
    // just added does, to be typed into; one whose saving an undo or redo announces is only
    // shown current, so Ctrl+Z and Ctrl+Y go on reaching the project's undo.
    property bool currentMemoTakesKeys: true
    property bool __memoRequested: false
    property bool hasUserSelectedText: false
    readonly property real lineHeight: lineProbe.contentHeight / 4
    readonly property var preferenceKeys: Preferences.keys

    signal notifyZelbisChanged()
    signal notifyZelbiUpdated(int zelbiId)
    signal notifyHighlightsCountChanged()
    signal notifyHighlightsChanged(int sourceId, int questionId)
    signal notifySourcesChanged()
    signal notifyNewSourceAdded(int sourceId)
    signal notifyMemoAdded(int memoId)
    signal notifyStructuredQuestionChanged(int questionId, int sourceId)
    signal notifyHighlightHovered(int highlightId)
    signal notifyGroupsChanged()
    signal notifyMetadataUpdated(bool isKey, int id)
    signal showStatusMessage(string message, int timeout)
    signal dismissStatusMessage(string message)
    signal rearrangeInManualSortRequested(int zelbiId, int canvasX, int canvasY)
    signal promptDialogAccepted(string value, var data)
    signal promptDialogCancelled(var data)
    signal unhandledMouseClick(var mouse)
    signal showAlert(string title, string message)
    signal setNewUndoStackLock()
    signal removeUndoStackLock()
    signal reportRequested()
    signal actionHoverChanged(bool hovered, string actionText, string actionTooltip)

    // True while the preferences of a newly opened project are being read, so reading
    // them back does not write them again.
    property bool __restoringPreferences: false
    // The button whose hover text the status bar shows, and that text.
    property var __hoveredButton: null
    property string __hoveredButtonMessage: ""

    function switchToDefaultView() {
        showMetadataPanel = false
        showSearchPanel = false
        showMetadataOverviewPanel = false
        showQueryScreen = false
        showOverlapViewForZelbiId = -1
        showHierarchyViewForZelbi = -1
    }

    function openExistingFile(path, password) {
        return __afterOpen(bzxFile.openFile(path, false, password, false))
    }

    function openNewFile(path, password, singleQuestion) {
        return __afterOpen(bzxFile.openFile(path, true, password, singleQuestion))
    }

    function __afterOpen(opened) {
        if (opened)
            restorePreferences()
        return opened
    }

    // Reads the open project's preferences; a key the project lacks keeps the current value.
    function restorePreferences() {
        __restoringPreferences = true
        highlightsColumnWidth = Preferences.toNumber(
                    bzxFile.getPreference(Preferences.highlightsColumnWidth.key, highlightsColumnWidth),
                    Preferences.highlightsColumnWidth)
        sourceFontSize = Preferences.toNumber(
                    bzxFile.getPreference(Preferences.sourceFontSize.key, sourceFontSize),
                    Preferences.sourceFontSize)
        showNumberOfCodingsInZelbis = Preferences.toFlag(
                    bzxFile.getPreference(Preferences.showNumberOfCodings.key, showNumberOfCodingsInZelbis))
        generateOverlapViews = Preferences.toFlag(
                    bzxFile.getPreference(Preferences.generateOverlapViews.key, generateOverlapViews))
        generateHierarchyViews = Preferences.toFlag(
                    bzxFile.getPreference(Preferences.generateHierarchyViews.key, generateHierarchyViews))
        __restoringPreferences = false
    }

    // The circle slots of the automatic layout, as fractions of the canvas.
    readonly property var __autoLayouts: [
        [],
        [[0.5, 0.5]],
        [[0.2, 0.5], [0.8, 0.5]],
        [[0.2, 0.2], [0.8, 0.2], [0.5, 0.8]],
        [[0.2, 0.2], [0.8, 0.2], [0.2, 0.8], [0.8, 0.8]],
        [[0.2, 0.2], [0.8, 0.2], [0.2, 0.8], [0.8, 0.8], [0.5, 0.5]],
        [[0.2, 0.2], [0.5, 0.2], [0.8, 0.2], [0.2, 0.8], [0.5, 0.8], [0.8, 0.8]],
        [[0.2, 0.2], [0.5, 0.2], [0.8, 0.2], [0.35, 0.5], [0.65, 0.5], [0.2, 0.8], [0.5, 0.8]],
        [[0.2, 0.3], [0.4, 0.3], [0.6, 0.3], [0.8, 0.3], [0.2, 0.7], [0.4, 0.7], [0.6, 0.7], [0.8, 0.7]],
        [[0.15, 0.15], [0.5, 0.15], [0.85, 0.15], [0.15, 0.5], [0.5, 0.5], [0.85, 0.5], [0.15, 0.85],
         [0.5, 0.85], [0.85, 0.85]],
        [[0.2, 0.2], [0.4, 0.2], [0.6, 0.2], [0.8, 0.2], [0.33, 0.5], [0.66, 0.5], [0.2, 0.8], [0.4, 0.8],
         [0.6, 0.8], [0.8, 0.8]],
        [[0.2, 0.2], [0.4, 0.2], [0.6, 0.2], [0.8, 0.2], [0.3, 0.5], [0.5, 0.5], [0.7, 0.5], [0.2, 0.8],
         [0.4, 0.8], [0.6, 0.8], [0.8, 0.8]],
        [[0.2, 0.15], [0.4, 0.15], [0.6, 0.15], [0.8, 0.15], [0.2, 0.5], [0.4, 0.5], [0.6, 0.5], [0.8, 0.5],
         [0.2, 0.85], [0.4, 0.85], [0.6, 0.85], [0.8, 0.85]]
    ]

    // Where circle number index of totalCount goes when the canvas arranges them itself.
    function getAutoposition(index, totalCount) {
        if (index < 0 || index >= totalCount)
            return { x: 0, y: 0 }
        if (totalCount <= 12) {
            var slot = __autoLayouts[totalCount][index]
            return { x: slot[0] * canvasBaseWidth, y: slot[1] * canvasBaseHeight }
        }
        var rows = Math.floor(Math.sqrt(totalCount))
        var columns = Math.ceil(totalCount / rows)
        return {
            x: canvasBaseWidth * 0.9 / columns * (index % columns) + canvasBaseWidth * 0.08,
            y: canvasBaseHeight * 0.9 / rows * Math.floor(index / columns) + canvasBaseHeight * 0.08
        }
    }

    // Where a zelbi made by the new-zelbi button goes: the circle must fit, so the canvas
    // less a margin.
    function newZelbiPosition() {
        return appHelper.calculateNewZelbiPosition(canvasBaseWidth - 50, canvasBaseHeight - 50)
    }

    // Where a zelbi made by dropping text on the new-zelbi button goes.
    function newZelbiPositionForDrop() {
        return appHelper.calculateNewZelbiPosition(canvasBaseWidth, canvasBaseHeight)
    }

    function setZelbiAutoArrangeMode(autoArrange, orderField, order) {
        zelbisOrderField = orderField
        autoArrangeZelbis = autoArrange
    }

    function onButtonHoverChanged(button) {
        var hovered = button.hovered === true
        var text = Utils.stringIfEmpty(button.text, "")
        var tooltip = Utils.stringIfEmpty(button.tooltip, "")
        if (hovered) {
            __hoveredButton = button
            __hoveredButtonMessage = Utils.stringIfEmpty(tooltip, text)
        } else if (__hoveredButton === button) {
            __hoveredButton = null
        }
        actionHoverChanged(hovered, text, tooltip)
    }

    // A button that goes away under the pointer (its dialog closed, its row removed) never
    // reports the pointer leaving, so its hover text would stay in the status bar for good.
    function onButtonGone(button) {
        if (__hoveredButton !== button)
            return
        __hoveredButton = null
        dismissStatusMessage(__hoveredButtonMessage)
    }

    // Opening or closing a project empties the undo stack and returns to the default view.
    function __projectOpenedOrClosed() {
        currentFile = bzxFile.filePath
        undoManager.clearStack()
        switchToDefaultView()
    }

    function refreshHighlightCounts() {
        totalNumberOfHighlights = bzxFile.totalHighlightsCount()
        maxNumberOfHighlights = bzxFile.maxHighlightsCount()
    }

    // A coding announces itself more than once (saved, then the source's highlights
    // updated); the totals, two queries over every highlight, are read once for them all.
    function scheduleHighlightCountsRefresh() {
        Qt.callLater(refreshHighlightCounts)
    }

    onNotifyHighlightsChanged: scheduleHighlightCountsRefresh()

    // The next memo saved is the one the user asked for and takes the keys.
    function requestMemo() {
        __memoRequested = true
    }

    onNotifyMemoAdded: {
        showMemosPanel = true
        currentMemoTakesKeys = __memoRequested
        __memoRequested = false
        currentMemoId = memoId
        currentMemoTakesKeys = true
    }

    onCurrentAuthorChanged: {
        bzxFile.setCurrentAuthor(currentAuthor)
        appHelper.setCurrentAuthor(currentAuthor)
    }

    onShowSearchPanelChanged: {
        if (showSearchPanel) {
            showMetadataPanel = false
            showMetadataOverviewPanel = false
        } else {
            searchPanelMinimized = false
        }
    }

    onShowMetadataPanelChanged: {
        if (showMetadataPanel) {
            showMetadataOverviewPanel = false
            showSearchPanel = false
        }
    }

    onShowNumberOfCodingsInZelbisChanged: {
        if (!__restoringPreferences && hasFileOpen)
            bzxFile.savePreference(Preferences.showNumberOfCodings.key, showNumberOfCodingsInZelbis)
    }

    onShowingOverlapOrHierarchyChanged: {
        if (showingOverlapOrHierarchy) {
            showSearchPanel = false
            setNewUndoStackLock()
        } else {
            removeUndoStackLock()
        }
    }

    onShowQueryScreenChanged: showQueryScreen ? setNewUndoStackLock() : removeUndoStackLock()

    onShowHierarchyViewForZelbiChanged: {
        if (showHierarchyViewForZelbi === -1)
            showMetadataForZelbi = false
    }

    onActionHoverChanged: {
        var message = Utils.stringIfEmpty(actionTooltip, actionText)
        if (hovered)
            showStatusMessage(message, 0)
        else
            dismissStatusMessage(message)
    }

    Connections {
        target: bzxFile
        function onHighlightsUpdated(sourceId, questionId) { manager.notifyHighlightsChanged(sourceId, questionId) }
        function onZelbisUpdated() { manager.notifyZelbisChanged() }
        function onZelbiUpdated(zelbiId) { manager.notifyZelbiUpdated(zelbiId) }
        function onZelbiDeleted(zelbiId) { manager.notifyZelbiUpdated(zelbiId) }
        function onSourcesChanged() { manager.notifySourcesChanged() }
        function onGroupsUpdated() { manager.notifyGroupsChanged() }
        function onMetadataUpdated(isKey, id) { manager.notifyMetadataUpdated(isKey, id === undefined || id === null ? 0 : id) }
        function onAnswerChanged(sourceId, questionId) { manager.notifyStructuredQuestionChanged(questionId, sourceId) }
        function onMemoSaved(memo) { manager.notifyMemoAdded(memo.memoId) }
        // The store announces single codings only with these; the totals must follow them too.
        function onHighlightSaved() { manager.scheduleHighlightCountsRefresh() }
        function onHighlightDeleted() { manager.scheduleHighlightCountsRefresh() }
        function onNewSourceAdded(sourceId) { manager.notifyNewSourceAdded(sourceId) }
        function onIsOpenedChanged() { manager.__projectOpenedOrClosed() }
        // A project that was not closed properly opens all the same; the note is passing.
        function onOpenNoteChanged() {
            if (bzxFile.openNote !== "")
                manager.showStatusMessage(bzxFile.openNote, 10000)
        }
    }

    // The zelbis' coding counts were read again: every total shown may have changed.
    Connections {
        target: bzxFile.getZelbiModel()
        ignoreUnknownSignals: true
        function onHighlightsChanged() { manager.notifyHighlightsCountChanged() }
    }

    Connections {
        target: appHelper
        function onUserInvokedFileChanged() {
            if (appHelper.userInvokedFile !== "" && !manager.showOpenFileDialog)
                manager.showOpenFileDialog = true
        }
    }

    Settings {
        property alias darkTheme: manager.darkTheme
    }

    // Four lines of the default font, so the line height includes the leading.
    Text {
        id: lineProbe
        visible: false
        enabled: false
        text: "a\na\na\na"
    }
}
