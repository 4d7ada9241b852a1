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
    // and the dialog says how the file was read. The tests run under a UTF-8 locale, which
    // cannot name a file's legacy encoding: a Russian table is taken for the Windows code
    // page, and the dialog says so (the system's own encoding is tested under real locales
    // with the CSV reader).
    function test_encodingIsSaidAndTheTextKept_data() {
        var quoted = "\u201CRen\u00E9\u201D it\u2019s\u00A0so"
        var russian = "\u00AB\u041F\u0440\u0438\u0432\u0435\u0442\u00BB"
        var notUtf8 = "Read as Windows-1252: the file is not UTF-8."
        return [{tag: "Windows-1252", encoding: "Windows-1252", title: quoted, shown: quoted, said: notUtf8},
                {tag: "UTF-8", encoding: "UTF-8", title: quoted, shown: quoted, said: "Read as UTF-8."},
                {tag: "Windows-1251", encoding: "Windows-1251", title: russian,
                 shown: "\u00AB\u00CF\u00F0\u00E8\u00E2\u00E5\u00F2\u00BB", said: notUtf8}]
    }

    function test_encodingIsSaidAndTheTextKept(data) {
        var title = data.title
        var path = newPath("table", ".csv")
        verify(fixture.writeEncodedFile(path, "Name,How was it?\n" + title + ",Fine\n", data.encoding))
        showDialog(function () { CentralManager.showCSVImportDialog = true })
        verify(!part("csvEncoding").visible)
        click("selectFileButton")
        chooseFiles(path)
        compare(part("csvEncoding").text, data.said)
        verify(part("csvEncoding").visible)
        chooseKind(0, "Title")
        click("importButton")
        waitUntilClosed()
        var titles = bzxFile.sources().map(function (source) { return source.title })
        verify(titles.indexOf(data.shown) >= 0, titles)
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

    // The dialog says what keeps the kinds from importing before Import is pressed; a refused
    // Import leaves the file to be chosen anew, and the next file imports.
    function test_refusedColumnsKeepTheDialogOpen() {
        var sourcesBefore = sourceCount()
        openCSV("Name,How was it?\nAnn,Fine\n")
        verify(!part("csvProblem").visible)
        // No question column: the model says why and nothing is imported.
        chooseKind(1, "Ignore")
        tryCompare(part("csvProblem"), "text", "Please select at least one question.", generousWait)
        verify(part("csvProblem").visible)
        desktop.clear()
        click("importButton")
        compare(desktop.messages.length, 1)
        verify(desktop.messages[0].text.indexOf("Please select at least one question.") >= 0, desktop.messages[0].text)
        verify(dialog !== null, "the dialog stays open")
        compare(sourceCount(), sourcesBefore)
        verify(part("selectFileButton").enabled, "another file can be chosen after a refused import")

        click("selectFileButton")
        chooseFiles(writeFile("other", ".csv", "Name,Why?\nBen,Rain\nCai,Sun\n"))
        tryCompare(part("sourcesCount"), "text", "Sources to import: 2", generousWait)
        verify(!part("csvProblem").visible)
        click("importButton")
        waitUntilClosed()
        compare(sourceCount(), sourcesBefore + 2)
    }

    // The kinds a file starts with import it into a free-flow project: one question column,
    // the first asking one or else the one holding the most text; no question is asked first.
    function test_freeFlowImportsWithTheStartingKinds_data() {
        return [
            {tag: "several questions", csv: "Name,How was it?,Why?\nAnn,Fine,Sun\nBen,Good,Rain\n",
             texts: ["Fine", "Good"]},
            {tag: "no question", csv: "Name,Interview\nAnn,We talked for an hour\nBen,Not long\n",
             texts: ["We talked for an hour", "Not long"]}
        ]
    }

    function test_freeFlowImportsWithTheStartingKinds(data) {
        verify(CentralManager.openNewFile(newPath("freeflow", ".bzx"), "", true), bzxFile.getLastOpenError())
        verify(bzxFile.singleQuestionMode)
        compare(sourceCount(), 0)
        openCSV(data.csv)
        tryCompare(part("sourcesCount"), "text", "Sources to import: " + data.texts.length, generousWait)
        verify(!part("csvProblem").visible, part("csvProblem").text)
        desktop.clear()
        click("importButton")
        waitUntilClosed()
        compare(desktop.messages.length, 0)
        var sources = bzxFile.sources()
        compare(sources.length, data.texts.length)
        for (var i = 0; i < sources.length; ++i) {
            var answers = bzxFile.answers(sources[i].sourceId)
            compare(answers.length, 1)
            verify(answers[0].answer.indexOf(data.texts[i]) >= 0, answers[0].answer)
        }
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
        verify(part("selectFileButton").enabled, "another file can be chosen after a failed import")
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
