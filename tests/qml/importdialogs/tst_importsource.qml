import QtQuick 2.12
import QtTest 1.2
import VelkaroDialogs 1.0
import "qrc:///qml/singletons"

// Importing one source: from the clipboard and from files written here, previewed at the
// markers, saved as one edit; nothing to import leaves "Import" off, a failed save keeps
// the dialog open and says so.
ImportDialogTestCase {
    name: "ImportSource"

    readonly property string clipboardHint: "The data in the clipboard did not contain any questions with answers for the given markers.<br><br><u>Copy new text and/or update the question and answer markers, and click the <i>Refresh</i> button</u>."

    function cleanup() {
        CentralManager.showImportDialog = 0
        waitUntilClosed()
    }

    function fromClipboard(text) {
        appHelper.setClipboardText(text)
        return showDialog(function () { CentralManager.showImportDialog = 2 })
    }

    function test_clipboardRowsImportAsOneEdit() {
        var sourcesBefore = sourceCount()
        var undoBefore = undoManager.count
        fromClipboard("Question: one Answer: first Question: two Answer: second")
        compare(dialog.rows.length, 2)
        compare(dialog.rows[0].question.trim(), "one")
        compare(dialog.rows[1].answer.trim(), "second")
        verify(!part("importPathField").visible, "the file row is hidden in clipboard mode")
        compare(part("structuredTitle").text, "Source " + bzxFile.nextSourceId())
        click("importButton")
        waitUntilClosed()
        compare(sourceCount(), sourcesBefore + 1)
        compare(undoManager.count, undoBefore + 1)
        undoManager.undo()
        compare(sourceCount(), sourcesBefore)
    }

    function test_absentMarkersShowTheClipboardHint() {
        fromClipboard("Nothing here is marked at all.")
        compare(dialog.rows.length, 0)
        var hint = part("importHint")
        verify(hint.visible)
        compare(hint.text, clipboardHint)
        verify(!part("importButton").enabled, "nothing to import")
        // New markers and "Refresh" find the rows.
        appHelper.setClipboardText("Q> one A> first")
        type(part("questionMarkerField").field, "Q>")
        type(part("answerMarkerField").field, "A>")
        click("refreshButton")
        compare(dialog.rows.length, 1)
        verify(!hint.visible)
        verify(part("importButton").enabled)
    }

    function test_blankTitleDisablesImport() {
        fromClipboard("Question: one Answer: first")
        verify(part("importButton").enabled)
        type(part("structuredTitle").field, "   ")
        part("questionMarkerField").field.forceActiveFocus()
        compare(part("structuredTitle").text, "", "blanks alone are emptied")
        verify(!part("importButton").enabled)
    }

    function test_longTextIsCutInThePreview() {
        var longQuestion = new Array(2501).join("q")
        fromClipboard("Question: " + longQuestion + " Answer: <b>bold</b>")
        var question = findChild(part("importPreview"), "previewQuestion")
        verify(question)
        compare(question.text.length, 2000 + " [...]".length)
        verify(question.text.endsWith(" [...]"))
        compare(question.textFormat, Text.PlainText)
        mouseClick(question, 5, 5)
        var answer = findChild(part("importPreview"), "previewAnswer")
        verify(answer.visible, "a click shows the answer")
        compare(answer.text.trim(), "<b>bold</b>")
        compare(answer.textFormat, Text.PlainText)
    }

    readonly property var interviewLines: ["Question: How was it?", "Answer: Fine.", "Question: Again?", "Answer: Yes."]

    function test_fileImport_data() {
        return [
            { tag: "txt", stem: "interview.final", suffix: ".txt" },
            { tag: "rtf", stem: "notes", suffix: ".rtf" },
            { tag: "docx", stem: "word", suffix: ".docx" },
            { tag: "pdf", stem: "printed", suffix: ".pdf" }
        ]
    }

    // The interview written as a real file of the kind.
    function writeInterview(stem, suffix) {
        var path = fixture.folder + "/" + stem + suffix
        var written = suffix === ".docx" ? documents.writeDocx(path, interviewLines)
                    : suffix === ".pdf" ? documents.writePdf(path, interviewLines)
                    : suffix === ".rtf" ? fixture.writeTextFile(path, "{\\rtf1\\ansi " + interviewLines.join("\\par ") + "\\par}")
                    : fixture.writeTextFile(path, interviewLines.join("\n"))
        verify(written, "the " + suffix + " file is written")
        return path
    }

    function test_fileImport(data) {
        var path = writeInterview(data.stem, data.suffix)
        var sourcesBefore = sourceCount()
        var undoBefore = undoManager.count
        showDialog(function () { CentralManager.showImportDialog = 1 })
        compare(part("importHint").text, "No imported data to preview.")
        verify(!part("importButton").enabled)
        click("selectFileButton")
        var fileDialog = chooseFiles(path)
        compare(fileDialog.nameFilters, ["Text files (*.txt *.rtf *.docx *.pdf)"])
        tryCompare(dialog, "readingFile", false, generousWait)
        compare(dialog.rows.length, 2)
        var expectedTitle = data.stem
        compare(part("structuredTitle").text, expectedTitle)
        click("importButton")
        waitUntilClosed()
        compare(sourceCount(), sourcesBefore + 1)
        compare(undoManager.count, undoBefore + 1)
        var titles = bzxFile.sources().map(function (source) { return source.title || source.name })
        verify(titles.indexOf(expectedTitle) >= 0, "the source is named after the file: " + titles)
    }

    // Bold markers, as interview transcripts often have them: the preview shows words, and
    // the question is stored without the markers' format.
    function test_formattedFileShowsItsWordsInThePreview() {
        var path = writeFile("bold", ".rtf", "{\\rtf1\\ansi {\\b Question:} How was it?\\par "
                             + "{\\b Answer:} Fine and {\\b very} good.\\par}")
        showDialog(function () { CentralManager.showImportDialog = 1 })
        click("selectFileButton")
        chooseFiles(path)
        tryCompare(dialog, "readingFile", false, generousWait)
        compare(dialog.rows.length, 1)
        compare(dialog.rows[0].question, "How was it?")
        var question = findChild(part("importPreview"), "previewQuestion")
        compare(question.text, "How was it?")
        mouseClick(question, 5, 5)
        var answer = findChild(part("importPreview"), "previewAnswer")
        compare(answer.text, "Fine and very good.")
        compare(answer.textFormat, Text.PlainText)
    }

    // Subtitles in a text file: the tags in the text are words, in the preview and in the
    // source the import makes.
    function test_tagLikeTextShowsAsItIsInThePreview() {
        var path = writeFile("subtitles", ".txt", "Question: <i>Scene</i> Answer: <i>Hello</i>, use <b> here")
        showDialog(function () { CentralManager.showImportDialog = 1 })
        click("selectFileButton")
        chooseFiles(path)
        tryCompare(dialog, "readingFile", false, generousWait)
        compare(dialog.rows.length, 1)
        var question = findChild(part("importPreview"), "previewQuestion")
        compare(question.text, "<i>Scene</i>")
        mouseClick(question, 5, 5)
        compare(findChild(part("importPreview"), "previewAnswer").text, "<i>Hello</i>, use <b> here")
    }

    function test_fileWithoutMarkersShowsTheFileHintAndPdfNote() {
        var path = writeFile("plain", ".txt", "No markers in here.")
        showDialog(function () { CentralManager.showImportDialog = 1 })
        click("selectFileButton")
        chooseFiles(path)
        tryCompare(dialog, "readingFile", false, generousWait)
        compare(dialog.rows.length, 0)
        var hint = part("importHint").text
        verify(hint.indexOf("The selected file did not contain any questions with answers") === 0, hint)
        verify(hint.endsWith("<br><br>When importing PDF files, they must contain text. If no text is found, it may be because the PDF contained scanned images only."), hint)
    }

    function test_failedSaveKeepsTheDialogOpen() {
        fromClipboard("Question: one Answer: first")
        verify(part("importButton").enabled)
        // With the project gone the save cannot succeed.
        bzxFile.close()
        click("importButton")
        var alert = lastAlert()
        verify(alert, "an alert says the import failed")
        compare(alert.title, "Import Error")
        verify(dialog !== null, "the dialog stays open")
        compare(CentralManager.showImportDialog, 2)
    }
}
