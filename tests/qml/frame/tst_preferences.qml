import QtQuick 2.12
import QtTest 1.2
import "qrc:///qml/singletons"

TestCase {
    name: "ProjectPreferences"

    function init() {
        verify(fixture.reopen())
        CentralManager.highlightsColumnWidth = 55
        CentralManager.sourceFontSize = 13
    }

    // Stored text becomes a whole number within the slider's range; text that is no
    // number keeps the default.
    function test_numbers_data() {
        return [
            { tag: "width", key: "HighlightsColumn.Width", stored: "80", property: "highlightsColumnWidth", value: 80 },
            { tag: "width above range", key: "HighlightsColumn.Width", stored: "200", property: "highlightsColumnWidth", value: 150 },
            { tag: "width below range", key: "HighlightsColumn.Width", stored: "3", property: "highlightsColumnWidth", value: 30 },
            { tag: "width not a number", key: "HighlightsColumn.Width", stored: "abc", property: "highlightsColumnWidth", value: 55 },
            { tag: "width with fraction", key: "HighlightsColumn.Width", stored: "72.9", property: "highlightsColumnWidth", value: 72 },
            { tag: "font", key: "Source.FontSize", stored: "16", property: "sourceFontSize", value: 16 },
            { tag: "font above range", key: "Source.FontSize", stored: "30", property: "sourceFontSize", value: 24 },
            { tag: "font below range", key: "Source.FontSize", stored: "4", property: "sourceFontSize", value: 10 },
            { tag: "font empty", key: "Source.FontSize", stored: "", property: "sourceFontSize", value: 13 }
        ]
    }

    function test_numbers(data) {
        verify(bzxFile.savePreference(data.key, data.stored))
        CentralManager.restorePreferences()
        compare(CentralManager[data.property], data.value)
    }

    // Only '1' is on.
    function test_flags_data() {
        var rows = []
        var keys = [["CircleZelbi.ShowNumberOfCodings", "showNumberOfCodingsInZelbis"],
                    ["Report.GenerateOverlapViews", "generateOverlapViews"],
                    ["Report.GenerateHierarchyViews", "generateHierarchyViews"]]
        var stored = [["1", true], ["0", false], ["true", false]]
        for (var k = 0; k < keys.length; ++k) {
            for (var s = 0; s < stored.length; ++s) {
                rows.push({ tag: keys[k][1] + " '" + stored[s][0] + "'", key: keys[k][0], property: keys[k][1],
                            stored: stored[s][0], value: stored[s][1] })
            }
        }
        return rows
    }

    function test_flags(data) {
        CentralManager[data.property] = !data.value
        verify(bzxFile.savePreference(data.key, data.stored))
        CentralManager.restorePreferences()
        compare(CentralManager[data.property], data.value)
    }

    // Opening a project reads its preferences; a project without them keeps what is shown.
    function test_openingAProjectRestoresItsPreferences() {
        var path = fixture.projectPath
        verify(bzxFile.savePreference("HighlightsColumn.Width", 90))
        verify(bzxFile.savePreference("CircleZelbi.ShowNumberOfCodings", true))
        bzxFile.close()
        CentralManager.showNumberOfCodingsInZelbis = false

        verify(CentralManager.openExistingFile(path, ""))
        compare(CentralManager.highlightsColumnWidth, 90)
        verify(CentralManager.showNumberOfCodingsInZelbis)
    }

    function test_aFailedOpenChangesNothing() {
        CentralManager.highlightsColumnWidth = 77
        verify(!CentralManager.openExistingFile(fixture.folder + "/missing.bzx", ""))
        compare(CentralManager.highlightsColumnWidth, 77)
    }

    // The counts toggle is kept in the project at once, as '1' or '0'.
    function test_showNumberOfCodingsIsSavedAtOnce() {
        var shown = CentralManager.showNumberOfCodingsInZelbis
        CentralManager.showNumberOfCodingsInZelbis = !shown
        compare(String(bzxFile.getPreference("CircleZelbi.ShowNumberOfCodings", "none")), shown ? "0" : "1")
        CentralManager.showNumberOfCodingsInZelbis = shown
        compare(String(bzxFile.getPreference("CircleZelbi.ShowNumberOfCodings", "none")), shown ? "1" : "0")
    }
}
