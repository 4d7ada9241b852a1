import QtQuick 2.12
import QtQuick.Controls 1.4
import QtQuick.Layouts 1.12
import "../OpenFile"
import "../GroupDialogs"
import "../../common"
import "../../singletons"

// Adds, edits, reorders and deletes the questions of a structured project. Its Undo
// reaches only the edits made while it is open.
FocusScope {
    id: dialog

    property var dialogBase: null
    // The questions in their order, read again whenever the question model changes.
    property var questions: []
    property int editedQuestionId: -1
    property string errorText: ""
    readonly property string text: editor.text.trim()
    readonly property alias editor: editor
    readonly property alias questionList: questionList

    anchors.fill: parent
    focus: true

    function reload() {
        var list = []
        var stored = bzxFile.questions()
        for (var i = 0; i < stored.length; ++i) {
            var question = bzxFile.question(stored[i].questionId)
            list.push({ questionId: question.questionId, question: question.question,
                        questionOrder: question.questionOrder })
        }
        list.sort(function (a, b) { return a.questionOrder - b.questionOrder || a.questionId - b.questionId })
        questions = list
    }

    function showError(message) {
        errorText = message
        errorTimer.restart()
    }

    function endEditing() {
        editedQuestionId = -1
    }

    function toggleEditing(index) {
        if (editedQuestionId === questions[index].questionId) {
            endEditing()
            return
        }
        editor.text = questions[index].question
        editedQuestionId = questions[index].questionId
    }

    function save() {
        if (text === "")
            return
        if (editedQuestionId < 0) {
            if (bzxFile.hasQuestion(text)) {
                showError(qsTr("Question already exists!"))
                return
            }
            var added = instantiator.question(true)
            added.question = text
            editor.text = ""
            undoManager.addQuestion(added)
            return
        }
        var edited = bzxFile.question(editedQuestionId)
        if (edited.question !== text) {
            if (bzxFile.hasQuestion(text)) {
                showError(qsTr("Question already exists!"))
                return
            }
            edited.question = text
            undoManager.updateQuestion(edited)
        }
        endEditing()
        editor.text = ""
    }

    // Swaps a question with its neighbour as one undoable step.
    function move(index, offset) {
        var other = index + offset
        if (other < 0 || other >= questions.length)
            return
        var ids = questions.map(function (entry) { return entry.questionId })
        var moved = ids[index]
        ids[index] = ids[other]
        ids[other] = moved
        // The rows are made anew from the changed questions: the pressed one must not go
        // while its click is being handled.
        Qt.callLater(function () { undoManager.updateQuestionsOrder(ids) })
    }

    Component.onCompleted: reload()

    Connections {
        target: bzxFile.questionModel
        function onDataChanged() { dialog.reload() }
        function onRowsInserted() { dialog.reload() }
        function onRowsRemoved() { dialog.reload() }
        function onModelReset() { dialog.reload() }
        function onLayoutChanged() { dialog.reload() }
    }

    // Every change of the questions is a step of the undo manager, however the model reports it.
    Connections {
        target: undoManager
        function onIndexChanged() { dialog.reload() }
        function onCountChanged() { dialog.reload() }
    }

    Timer {
        id: errorTimer
        interval: 4000
        onTriggered: dialog.errorText = ""
    }

    Timer {
        id: scrollTimer
        interval: 300
        onTriggered: questionList.positionViewAtEnd()
    }

    DialogInnerBackground {
        width: Units.dp(600)
        height: content.implicitHeight + 2 * ApplicationStyle.default_dialog_margin
        anchors.centerIn: parent

        ColumnLayout {
            id: content
            anchors.fill: parent
            anchors.margins: ApplicationStyle.default_dialog_margin
            spacing: ApplicationStyle.default_margin

            RowLayout {
                Layout.fillWidth: true
                DialogLabel {
                    Layout.fillWidth: true
                    text: qsTr("Edit Questions")
                    font.pixelSize: ApplicationStyle.dialog_header_font_size
                }
                UndoFloorButtons {}
            }

            ScrollView {
                Layout.fillWidth: true
                Layout.preferredHeight: Units.dp(300)
                style: ApplicationStyle.scrollViewStyle
                ListView {
                    id: questionList
                    objectName: "questionList"
                    model: dialog.questions
                    delegate: QuestionRow {
                        objectName: "question" + index
                        width: questionList.width
                        questionId: modelData.questionId
                        question: modelData.question
                        editing: modelData.questionId === dialog.editedQuestionId
                        first: index === 0
                        last: index === dialog.questions.length - 1
                        onClicked: {
                            dialog.editor.text = modelData.question
                            dialog.endEditing()
                        }
                        onEditClicked: dialog.toggleEditing(index)
                        onMoveUpClicked: dialog.move(index, -1)
                        onMoveDownClicked: dialog.move(index, 1)
                        onDeleteClicked: {
                            if (modelData.questionId === dialog.editedQuestionId)
                                dialog.endEditing()
                            var id = modelData.questionId
                            Qt.callLater(function () { undoManager.deleteQuestion(id) })
                        }
                        Component.onCompleted: {
                            if (index === dialog.questions.length - 1)
                                scrollTimer.restart()
                        }
                    }
                }
            }

            DialogLabel {
                text: dialog.editedQuestionId >= 0 ? qsTr("Editing question:") : qsTr("New question:")
            }
            RowLayout {
                Layout.fillWidth: true
                DialogTextField {
                    id: editor
                    objectName: "questionField"
                    Layout.fillWidth: true
                    onAccepted: dialog.save()
                }
                DialogButton {
                    objectName: "saveButton"
                    text: qsTr("Save")
                    enabled: dialog.text !== ""
                    onClicked: dialog.save()
                }
            }
            DialogLabel {
                objectName: "errorText"
                Layout.fillWidth: true
                color: "red"
                text: dialog.errorText
            }

            RowLayout {
                Layout.fillWidth: true
                Item { Layout.fillWidth: true }
                DialogButton {
                    objectName: "closeButton"
                    text: qsTr("Close")
                    onClicked: dialog.dialogBase.close()
                }
            }
        }
    }
}
