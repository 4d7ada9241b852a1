import QtQuick 2.12
import QtTest 1.2
import "qrc:///qml/singletons"

EditDialogTestCase {
    name: "GeneralPreferences"

    property var __saved: ({})

    function initTestCase() {
        __saved = { dark: CentralManager.darkTheme, font: CentralManager.sourceFontSize,
                    column: CentralManager.highlightsColumnWidth, memo: CentralManager.memoColumnSize,
                    overlap: CentralManager.generateOverlapViews, hierarchy: CentralManager.generateHierarchyViews }
    }

    function resetState() {
        CentralManager.darkTheme = __saved.dark
        CentralManager.sourceFontSize = __saved.font
        CentralManager.highlightsColumnWidth = __saved.column
        CentralManager.memoColumnSize = __saved.memo
        CentralManager.generateOverlapViews = __saved.overlap
        CentralManager.generateHierarchyViews = __saved.hierarchy
    }

    function change() {
        CentralManager.darkTheme = true
        CentralManager.generateOverlapViews = false
        CentralManager.generateHierarchyViews = true
        showDialog("PreferencesDialogs/GeneralPreferencesDialogImplementation.qml")
        compare(part("fontSizeSlider").value, CentralManager.sourceFontSize)
        verify(!part("lightThemeSwitch").checked)
        part("fontSizeSlider").value = 18
        part("columnWidthSlider").value = 80
        part("memoWidthSlider").value = 200
        part("overlapSwitch").checked = true
        part("hierarchySwitch").checked = false
        part("lightThemeSwitch").checked = true
        compare(part("columnPreview").width, 80 + Units.dp(2))
    }

    function test_saveStoresAndApplies() {
        change()
        click("saveButton")
        waitClosed()
        compare(Number(bzxFile.getPreference("Source.FontSize", "")), 18)
        compare(Number(bzxFile.getPreference("HighlightsColumn.Width", "")), 80)
        compare(String(bzxFile.getPreference("Report.GenerateOverlapViews", "")), "1")
        compare(String(bzxFile.getPreference("Report.GenerateHierarchyViews", "")), "0")
        compare(CentralManager.sourceFontSize, 18)
        compare(CentralManager.highlightsColumnWidth, 80)
        compare(CentralManager.memoColumnSize, 200)
        compare(CentralManager.generateOverlapViews, true)
        compare(CentralManager.generateHierarchyViews, false)
        compare(CentralManager.darkTheme, false)
    }

    function test_cancelChangesNothing() {
        var font = CentralManager.sourceFontSize
        var column = CentralManager.highlightsColumnWidth
        var stored = String(bzxFile.getPreference("Source.FontSize", "none"))
        change()
        click("cancelButton")
        waitClosed()
        compare(CentralManager.sourceFontSize, font)
        compare(CentralManager.highlightsColumnWidth, column)
        compare(CentralManager.darkTheme, true)
        compare(CentralManager.generateHierarchyViews, true)
        compare(String(bzxFile.getPreference("Source.FontSize", "none")), stored)
    }
}
