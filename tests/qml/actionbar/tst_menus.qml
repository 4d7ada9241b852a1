import QtQuick 2.12
import QtTest 1.2
import Velkaro 1.4
import VelkaroDialogs 1.0
import "qrc:///qml/singletons"

// The menus' entries: what each one asks for, when it is offered, and the groups filter.
ActionBarTestCase {
    name: "ActionBarMenus"

    function test_entriesSetTheirFlags_data() {
        return [
            { tag: "open", menu: "projectMenu", entry: "Open New or Existing", flag: "showOpenFileDialog", value: true },
            { tag: "merge", menu: "projectMenu", entry: "Merge Projects", flag: "showMergeProjectsDialog", value: true },
            { tag: "word", menu: "exportMenu", entry: "Export Sources as Word Document", flag: "showExportDOCXDialog", value: 1 },
            { tag: "word per source", menu: "exportMenu", entry: "Individual Sources as Word Document", flag: "showExportDOCXDialog", value: 2 },
            { tag: "qdpx", menu: "exportMenu", entry: "Export as QDPX", flag: "showExportQDADialog", value: true },
            { tag: "new group", menu: "groupsMenu", entry: "New/Change Group", flag: "showGroupEditor", value: true },
            { tag: "introduction", menu: "helpMenu", entry: "Show Introduction", flag: "showIntroSlider", value: true },
            { tag: "about", menu: "helpMenu", entry: "About", flag: "showAboutDialog", value: true },
            { tag: "preferences", menu: "settingsMenu", entry: "General Project Preferences", flag: "showGeneralPreferencesDialog", value: true },
            { tag: "shortcut keys", menu: "settingsMenu", entry: "Zelbi Coding Shortcut Keys", flag: "showZelbiShortcutKeyEditorDialog", value: true }
        ]
    }

    function test_entriesSetTheirFlags(data) {
        entry(bar[data.menu], data.entry).trigger()
        compare(CentralManager[data.flag], data.value)
        if (data.flag === "showExportDOCXDialog")
            DialogStandIns.last("file").reject()
        resetFlags()
    }

    // The manual's address is the helper's, the one the about box's web site is on.
    function test_downloadManualOpensTheManual() {
        desktop.clear()
        compare(String(appHelper.manualUrl), "https://velkaro.org/manual/Velkaro-Manual.pdf")
        entry(bar.helpMenu, "Download Manual").trigger()
        compare(desktop.openedUrls, ["https://velkaro.org/manual/Velkaro-Manual.pdf"])
        desktop.clear()
    }

    function test_withoutCurrentSourceOnlyOpeningIsOffered() {
        CentralManager.currentSourceId = -1
        var menus = [bar.projectMenu, bar.exportMenu]
        var enabled = []
        for (var m = 0; m < menus.length; ++m) {
            for (var i = 0; i < menus[m].items.length; ++i) {
                var item = menus[m].items[i]
                if (item.text !== undefined && item.text !== "" && item.enabled)
                    enabled.push(item.text)
            }
        }
        compare(enabled, ["Open New or Existing"])
        CentralManager.currentSourceId = 1
        verify(entry(bar.exportMenu, "Export Project (Structure Only)").enabled)
        verify(entry(bar.projectMenu, "Save As...").enabled)
    }

    function test_reportAndWordCloudFolders() {
        entry(bar.exportMenu, "Create Report").trigger()
        verify(CentralManager.reportOutputFolder !== "")
        verify(fixture.fileExists(CentralManager.reportOutputFolder))
        entry(bar.exportMenu, "Create WordCloud").trigger()
        verify(CentralManager.wordCloudOutputFolder !== "")
        var folders = [CentralManager.reportOutputFolder, CentralManager.wordCloudOutputFolder]
        resetFlags()
        // Only their progress dialogs, not shown here, delete them.
        for (var i = 0; i < folders.length; ++i) {
            verify(appHelper.deleteFolder(folders[i]), folders[i])
            verify(!fixture.fileExists(folders[i]), folders[i])
        }
    }

    function test_arrangeEntries_data() {
        return [
            { tag: "default", entry: "Default (No Auto Arrange)", sortType: ZelbiProxyModel.NoSort, autoArrange: false },
            { tag: "manual", entry: "Auto Arrange - Manual Order", sortType: ZelbiProxyModel.NoSort, autoArrange: true },
            { tag: "title up", entry: "Arrange by Title - Ascending", sortType: ZelbiProxyModel.ByTitleAscending, autoArrange: true },
            { tag: "title down", entry: "Arrange by Title - Descending", sortType: ZelbiProxyModel.ByTitleDescending, autoArrange: true },
            { tag: "created up", entry: "Arrange by Last Created - Ascending", sortType: ZelbiProxyModel.ByTimestampAscending, autoArrange: true },
            { tag: "created down", entry: "Arrange by Last Created - Descending", sortType: ZelbiProxyModel.ByTimestampDescending, autoArrange: true },
            { tag: "quotes up", entry: "Arrange by Number of Quotes - Ascending", sortType: ZelbiProxyModel.ByNumberOfHighlightsAscending, autoArrange: true },
            { tag: "quotes down", entry: "Arrange by Number of Quotes - Descending", sortType: ZelbiProxyModel.ByNumberOfHighlightsDescending, autoArrange: true }
        ]
    }

    function test_arrangeEntries(data) {
        // Start from another arrangement, so that every entry is offered.
        CentralManager.setZelbiAutoArrangeMode(true, data.sortType === ZelbiProxyModel.ByTitleAscending
                                               ? ZelbiProxyModel.ByTitleDescending : ZelbiProxyModel.ByTitleAscending)
        var item = entry(bar.viewMenu, data.entry)
        verify(item.enabled)
        verify(!item.checked)
        item.trigger()
        compare(CentralManager.zelbisOrderField, data.sortType)
        compare(CentralManager.autoArrangeZelbis, data.autoArrange)
        tryVerify(function () { return item.checked }, generousWait)
        verify(!item.enabled, "the current arrangement is not offered again")
        var ticked = 0
        for (var i = 0; i < bar.viewMenu.items.length; ++i) {
            if (bar.viewMenu.items[i].checked)
                ++ticked
        }
        compare(ticked, 1, "only the current arrangement is ticked")

        CentralManager.showHierarchyViewForZelbi = 1
        verify(!entry(bar.viewMenu, "Arrange by Title - Descending").enabled)
        CentralManager.setZelbiAutoArrangeMode(false, ZelbiProxyModel.NoSort)
    }

    function test_treeViewAndCodingCounts() {
        var tree = entry(bar.viewMenu, "Zelbis as Tree View")
        tree.trigger()
        verify(CentralManager.showAsTreeView)
        tryVerify(function () { return tree.checked }, generousWait)
        verify(!entry(bar.viewMenu, "Auto Arrange - Manual Order").visible)
        verify(!entry(bar.viewMenu, "Show Number of Codings").enabled)
        tree.trigger()
        verify(!CentralManager.showAsTreeView)
        tryVerify(function () { return !tree.checked }, generousWait)

        var counts = entry(bar.viewMenu, "Show Number of Codings")
        var before = CentralManager.showNumberOfCodingsInZelbis
        counts.trigger()
        compare(CentralManager.showNumberOfCodingsInZelbis, !before)
        tryCompare(counts, "checked", !before, generousWait)
        counts.trigger()
        compare(CentralManager.showNumberOfCodingsInZelbis, before)
    }

    function test_groupsFilterTheZelbis() {
        verify(fixture.reopen())
        tryVerify(function () { return shownZelbis() === "Doubt,Hope,Trust" }, generousWait, "every zelbi shows")
        undoManager.addGroup(0, "G1")
        undoManager.addGroup(0, "G2")
        var groups = bar.groupsMenu
        tryCompare(groups, "groupCount", 2, generousWait)
        var g1 = entry(groups, "G1")
        undoManager.addZelbiGroup(1, g1.groupId)
        compare(bzxFile.getAssociatedGroups(1), [g1.groupId])
        compare(entry(groups, "Check All").text, "Check All")

        g1.trigger()
        compare(groups.numberOfChecked, 1)
        tryCompare(g1, "checked", true, generousWait)
        tryVerify(function () { return shownZelbis() === "Trust" }, generousWait, "only the group's zelbi shows")
        verify(button("Groups").showPressedIcon)

        entry(groups, "Check All").trigger()
        compare(groups.numberOfChecked, 2)
        compare(entry(groups, "Uncheck all").text, "Uncheck all")
        entry(groups, "Uncheck all").trigger()
        compare(groups.numberOfChecked, 0)
        tryVerify(function () { return shownZelbis() === "Doubt,Hope,Trust" }, generousWait, "every zelbi shows again")
        verify(!button("Groups").showPressedIcon)
        tryCompare(g1, "checked", false, generousWait)
        verify(fixture.reopen())
    }
}
