import QtQuick 2.12
import QtTest 1.2
import "qrc:///qml/singletons"
import "qrc:///qml/sources"

// The answers of a structured source: the question bar that goes from one to another and
// the reading position each source keeps.
TestCase {
    id: test
    name: "SourcePanel"
    when: windowShown
    visible: true
    width: 700
    height: 600

    readonly property int firstSource: 1
    readonly property int secondSource: 2
    property var column: null
    property var questionTexts: []

    Component {
        id: columnComponent
        SourceColumn {
            width: 700
            height: 600
        }
    }

    function longText(word) {
        var lines = []
        for (var i = 0; i < 40; ++i)
            lines.push(word + " line " + i + " of a long answer.")
        return lines.join("<br>")
    }

    // Two more questions, each answered at length by the first source.
    function addQuestions() {
        var texts = ["<b>Second</b> question?", "Third question?"]
        for (var i = 0; i < texts.length; ++i) {
            var question = instantiator.question(true)
            question.question = texts[i]
            undoManager.addQuestion(question)
            var record = bzxFile.answer(bzxFile.answer(firstSource, question.questionId).answerId)
            record.answer = longText("Answer " + (i + 2))
            undoManager.updateAnswer(record)
        }
        questionTexts = [bzxFile.question(1).question].concat(texts)
    }

    function init() {
        CentralManager.switchToDefaultView()
        CentralManager.currentSourceId = -1
        addQuestions()
        column = createTemporaryObject(columnComponent, test)
        column.tabs.switchToSource(firstSource, CentralManager.currentSourceId)
        allLoaded(firstSource)
    }

    function cleanup() {
        column = null
        verify(fixture.reopen())
    }

    function allLoaded(sourceId) {
        var panel = column.sourcePanel
        tryCompare(CentralManager, "currentSourceId", sourceId, generousWait)
        tryVerify(function () { return panel.itemCount === 3 && panel.allLoaded
                                       && panel.answerItem(0).sourceId === sourceId }, generousWait)
    }

    function test_questionBarGoesToAQuestion() {
        var bar = column.sourcePanel.questionBar
        tryCompare(bar, "y", 0, generousWait)
        verify(bar.visible)
        compare(bar.questions, questionTexts)
        bar.choose(2)
        var panel = column.sourcePanel
        compare(panel.scrollAnimation.duration, 300)
        compare(panel.scrollAnimation.easing.type, Easing.InOutCubic)
        tryVerify(function () { return !panel.scrollAnimation.running }, generousWait)
        var third = panel.answerItem(2)
        var expected = Math.min(panel.maxContentY(), third.parent.y)
        verify(Math.abs(panel.flickable.contentY - expected) < 1, panel.flickable.contentY + " vs " + expected)
        // The combo keeps the question's text, as typed, with no entry chosen.
        compare(bar.combo.editText, "Third question?")
        compare(bar.combo.currentIndex, -1)
        bar.choose(1)
        compare(bar.combo.editText, "<b>Second</b> question?")
    }

    function test_eachSourceKeepsItsReadingPosition() {
        var panel = column.sourcePanel
        panel.questionBar.choose(1)
        tryVerify(function () { return !panel.scrollAnimation.running }, generousWait)
        var kept = panel.flickable.contentY
        verify(kept > 0)

        column.tabs.switchToSource(secondSource, firstSource)
        allLoaded(secondSource)
        tryCompare(panel.flickable, "contentY", 0, generousWait)

        column.tabs.switchToSource(firstSource, secondSource)
        allLoaded(firstSource)
        tryVerify(function () { return Math.abs(panel.flickable.contentY - kept) < 2 }, generousWait,
                  "back at another place than " + kept)
    }

    // An answer longer than any import takes (an older project's) is not laid out: a notice
    // naming the limit stands in its place, and the other answers show as usual.
    function test_answerOverTheLimitShowsANotice() {
        var record = bzxFile.answer(bzxFile.answer(firstSource, 1).answerId)
        record.answer = "a ".repeat(appHelper.maximumShownLength() / 2 + 1)
        undoManager.updateAnswer(record)
        var panel = column.sourcePanel
        tryVerify(function () { var item = panel.answerItem(0); return item !== null && item.objectName === "textTooLongNotice" }, generousWait)
        // It says what the user can do outside the program, since no text can be split in it.
        compare(panel.answerItem(0).text,
                "This text is not shown: it has " + Number(appHelper.maximumShownLength() + 2).toLocaleString(Qt.locale(), "f", 0)
                + " characters, more than the " + Number(appHelper.maximumShownLength()).toLocaleString(Qt.locale(), "f", 0)
                + " characters a source's text can have. To work with it, split its file into several smaller files and import those as sources.")
        tryVerify(function () { return panel.allLoaded && panel.answerItem(1).textView.length > 0 }, generousWait)
    }
}
