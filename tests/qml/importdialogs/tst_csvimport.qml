import QtQuick 2.12
import QtTest 1.2
import VelkaroDialogs 1.0
import "qrc:///qml/singletons"

// Importing sources from a CSV file written here: one per record, the column kinds as the
// user sets them, all in one edit; "Import" stays off without records.
ImportDialogTestCase {
    name: "CSVImport"

    function cleanup() {
        CentralManager.showCSVImportDialog = false
        waitUntilClosed()
    }

    function openCSV(text) {
        var path = writeFile("table", ".csv", text)
        showDialog(function () { CentralManager.showCSVImportDialog = true })
        compare(part("csvHint").text, "No imported data to preview.")
        verify(!part("importButton").enabled)
        click("selectFileButton")
        var fileDialog = chooseFiles(path)
        compare(fileDialog.nameFilters, ["CSV files (*.csv)"])
        return path
    }

    function columnRow(index) {
        var list = part("csvColumns")
        tryVerify(function () { return list.itemAtIndex(index) !== null }, generousWait, "column " + index + " is shown")
        return list.itemAtIndex(index)
    }

    function chooseKind(index, kindName) {
        var combo = findChild(columnRow(index), "csvColumnKind")
        var kinds = dialog.model.columnTypeDropDownModel()
        for (var i = 0; i < kinds.length; ++i) {
            if (kinds[i].name === kindName) {
                combo.currentIndex = i
                combo.activated(i)
                return
            }
        }
        fail("no kind " + kindName)
    }

    function test_fourRecordsBecomeFourSourcesInOneEdit() {
        var sourcesBefore = sourceCount()
        var undoBefore = undoManager.count
        openCSV("Name,How was it?,Age\nAnn,Fine,31\nBen,Good,42\nCai,Bad,25\n<b>Dee</b>,Long,53\n")
        compare(part("sourcesCount").text, "Sources to import: 4")
        var nameLabel = findChild(columnRow(0), "csvColumnName")
        compare(nameLabel.text, "Name")
        compare(nameLabel.textFormat, Text.PlainText)
        chooseKind(0, "Title")
        verify(part("importButton").enabled)
        click("importButton")
        waitUntilClosed()
        compare(sourceCount(), sourcesBefore + 4)
        compare(undoManager.count, undoBefore + 1)
        var titles = bzxFile.sources().map(function (source) { return source.title })
        verify(titles.indexOf("<b>Dee</b>") >= 0, titles)
        undoManager.undo()
        compare(sourceCount(), sourcesBefore)
    }

    // A table saved in the Windows code page keeps its curly quotes and non-breaking spaces,
    // and the dialog says how the file was read.
    function test_encodingIsSaidAndTheTextKept_data() {
        return [{tag: "Windows-1252", encoding: "Windows-1252"}, {tag: "UTF-8", encoding: "UTF-8"}]
    }

    function test_encodingIsSaidAndTheTextKept(data) {
        var title = "\u201CRen\u00E9\u201D it\u2019s\u00A0so"
        var path = newPath("table", ".csv")
        verify(fixture.writeEncodedFile(path, "Name,How was it?\n" + title + ",Fine\n", data.encoding))
        showDialog(function () { CentralManager.showCSVImportDialog = true })
        verify(!part("csvEncoding").visible)
        click("selectFileButton")
        chooseFiles(path)
        compare(part("csvEncoding").text, "Read as " + data.encoding)
        verify(part("csvEncoding").visible)
        chooseKind(0, "Title")
        click("importButton")
        waitUntilClosed()
        var titles = bzxFile.sources().map(function (source) { return source.title })
        verify(titles.indexOf(title) >= 0, titles)
        undoManager.undo()
    }

    function test_longColumnNamesAreCut() {
        var longName = new Array(151).join("n")
        openCSV(longName + ",How was it?\nAnn,Fine\n")
        compare(findChild(columnRow(0), "csvColumnName").text, longName.substring(0, 100) + " [...]")
    }

    function test_headerOnlyFileHasNothingToImport() {
        openCSV("Name,How was it?\n")
        compare(part("sourcesCount").text, "Sources to import: 0")
        verify(!part("importButton").enabled)
    }

    function test_refusedColumnsKeepTheDialogOpen() {
        var sourcesBefore = sourceCount()
        openCSV("Name,How was it?\nAnn,Fine\n")
        // No question column: the model says why and nothing is imported.
        chooseKind(1, "Ignore")
        desktop.clear()
        click("importButton")
        compare(desktop.messages.length, 1)
        verify(desktop.messages[0].text.indexOf("Please select at least one question.") >= 0, desktop.messages[0].text)
        verify(dialog !== null, "the dialog stays open")
        compare(sourceCount(), sourcesBefore)
        verify(!part("selectFileButton").enabled, "the file cannot change once an import was tried")
    }

    function test_failedImportKeepsTheDialogOpenWithAnAlert() {
        openCSV("Name,How was it?\nAnn,Fine\n")
        chooseKind(0, "Title")
        // With the project gone the import cannot be written.
        bzxFile.close()
        click("importButton")
        var alert = lastAlert()
        verify(alert, "an alert says the import failed")
        compare(alert.title, "Import Error")
        verify(dialog !== null, "the dialog stays open")
        compare(CentralManager.showCSVImportDialog, true)
    }

    function test_progressTakesThePlaceOfTheButtons() {
        openCSV("Name,How was it?\nAnn,Fine\n")
        appHelper.csvImportProgress(1, 2, 50, false)
        verify(part("csvProgress").visible)
        verify(!part("importButton").visible)
        appHelper.csvImportProgress(2, 2, 100, true)
        verify(!part("csvProgress").visible)
        verify(part("importButton").visible)
    }
}
