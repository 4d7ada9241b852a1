import QtQuick 2.12
import QtTest 1.2
import "qrc:///qml/singletons"

// The fixture's one question, given the text "How did the project go?" before each test.
EditDialogTestCase {
    name: "EditQuestions"

    function prepareProject() {
        var question = bzxFile.question(1)
        question.question = "How did the project go?"
        undoManager.updateQuestion(question)
        tryVerify(function () { return bzxFile.question(1).question === "How did the project go?" }, generousWait)
    }

    function openEditor() {
        showDialog("QuestionAnswer/EditQuestionsDialogImplementation.qml")
        tryCompare(part("questionList"), "count", 1, generousWait)
    }

    function row(index) {
        var item = null
        tryVerify(function () { item = findChild(dialog, "question" + index); return item !== null }, generousWait)
        return item
    }

    function questionTexts() {
        return dialog.questions.map(function (entry) { return entry.question })
    }

    function addQuestion(text) {
        var count = dialog.questions.length
        part("questionField").text = text
        click("saveButton")
        tryVerify(function () { return dialog.questions.length === count + 1 }, generousWait,
                  "added: " + JSON.stringify(bzxFile.questions()))
    }

    function test_existingTextIsRefusedAndKept() {
        openEditor()
        part("questionField").text = "  How did the project go?  "
        click("saveButton")
        compare(part("errorText").text, "Question already exists!")
        compare(part("questionField").text, "  How did the project go?  ")
        compare(dialog.questions.length, 1)
        tryCompare(part("errorText"), "text", "", generousWait)
    }

    function test_blankTextCannotBeSaved() {
        openEditor()
        part("questionField").text = "   "
        verify(!part("saveButton").enabled)
    }

    function test_addAndEdit() {
        openEditor()
        addQuestion("  What came next?  ")
        compare(questionTexts(), ["How did the project go?", "What came next?"])
        compare(part("questionField").text, "")
        mouseClick(findChild(row(1), "editButton"))
        compare(part("questionField").text, "What came next?")
        part("questionField").text = "What came after?"
        click("saveButton")
        tryVerify(function () { return questionTexts()[1] === "What came after?" }, generousWait)
        compare(dialog.editedQuestionId, -1)
    }

    function test_moveIsOneUndoStep() {
        openEditor()
        addQuestion("Second?")
        addQuestion("Third?")
        verify(!findChild(row(0), "moveUpButton").enabled, "the first cannot move up")
        verify(!findChild(row(2), "moveDownButton").enabled, "the last cannot move down")
        mouseClick(findChild(row(0), "moveDownButton"))
        tryVerify(function () { return questionTexts()[0] === "Second?" }, generousWait, questionTexts().join())
        compare(questionTexts(), ["Second?", "How did the project go?", "Third?"])
        click("undoButton")
        tryVerify(function () { return questionTexts()[0] === "How did the project go?" }, generousWait, questionTexts().join())
        compare(questionTexts(), ["How did the project go?", "Second?", "Third?"])
        var orders = dialog.questions.map(function (entry) { return entry.questionOrder })
        verify(orders[0] < orders[1] && orders[1] < orders[2], "no two questions share a place: " + orders)
    }

    function test_undoStopsAtTheFloor() {
        var question = bzxFile.question(1)
        question.question = "Earlier?"
        undoManager.updateQuestion(question)
        tryVerify(function () { return bzxFile.question(1).question === "Earlier?" }, generousWait)
        openEditor()
        verify(!part("undoButton").enabled)
        addQuestion("Added?")
        click("undoButton")
        tryCompare(dialog.questions, "length", 1, generousWait)
        verify(!part("undoButton").enabled)
        compare(bzxFile.question(1).question, "Earlier?")
    }
}
