import QtQuick 2.12
import QtQuick.Layouts 1.12
import Velkaro 1.2
import "../OpenFile"
import "../../common"
import "../../singletons"

// Edits the text of one answer with its highlights kept on their words: the change
// tracker follows every edit, and "Save" stores the text and the moved highlights as
// one undoable step.
FocusScope {
    id: dialog

    property var dialogBase: null
    property int answerId: -1
    property int cursor: 0
    property bool __loaded: false
    // Inside the tracker "undoManager" names its own property.
    readonly property QtObject __undoManager: undoManager
    readonly property bool __fullyShown: dialogBase ? dialogBase.opacity === 1 : true
    readonly property alias editor: editorView.textEdit
    readonly property alias tracker: changeTracker

    anchors.fill: parent
    focus: true

    function __load() {
        if (__loaded || answerId <= 0 || !__fullyShown)
            return
        var answer = bzxFile.answer(answerId)
        if (answer.answerId !== answerId)
            return
        __loaded = true
        editor.setAnswer(answer.questionId, answer.sourceId, answer.answer, 0, 0)
    }

    // A save that failed (the undo manager has told the user why) leaves the dialog open
    // with the typed text, so it can be saved again or copied elsewhere.
    function save() {
        saveButton.enabled = false
        if (changeTracker.saveChanges()) {
            dialogBase.close()
            return
        }
        saveButton.enabled = true
    }

    function applyFormat(apply) {
        if (editor.selectionStart === editor.selectionEnd)
            return
        apply(editor.selectionStart, editor.selectionEnd)
    }

    onAnswerIdChanged: __load()
    on__FullyShownChanged: __load()
    Component.onCompleted: __load()

    DocumentChangeTracker {
        id: changeTracker
        target: dialog.editor
        undoManager: dialog.__undoManager
    }

    Connections {
        target: dialog.editor
        function onAnswerPreloaded() {
            changeTracker.trackChanges = true
            changeTracker.loadInitialHighlights()
            // The text is in only now: the caret can go to the position asked for.
            scrollTimer.restart()
        }
        function onAnswerLoaded() {
            scrollTimer.restart()
        }
    }

    Timer {
        id: scrollTimer
        interval: 100
        onTriggered: editorView.scrollToPosition(dialog.cursor)
    }

    DialogInnerBackground {
        id: panel
        width: Units.dp(600)
        height: content.implicitHeight + 2 * ApplicationStyle.default_dialog_margin
        anchors.centerIn: parent

        ColumnLayout {
            id: content
            anchors.fill: parent
            anchors.margins: ApplicationStyle.default_dialog_margin
            spacing: ApplicationStyle.default_margin

            DialogLabel {
                objectName: "title"
                text: CentralManager.singleQuestionMode ? qsTr("Edit Source Text") : qsTr("Edit Answer")
                font.pixelSize: ApplicationStyle.dialog_header_font_size
            }

            AnswerEditorView {
                id: editorView
                Layout.fillWidth: true
                Layout.preferredHeight: Units.dp(300)
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: ApplicationStyle.default_margin

                FormatButton {
                    objectName: "boldButton"
                    text: "<b>B</b>"
                    onClicked: dialog.applyFormat(dialog.editor.setBold)
                }
                FormatButton {
                    objectName: "italicButton"
                    text: "<i>I</i>"
                    onClicked: dialog.applyFormat(dialog.editor.setItalic)
                }
                FormatButton {
                    objectName: "underlineButton"
                    text: "<u>U</u>"
                    onClicked: dialog.applyFormat(dialog.editor.setUnderline)
                }
                Item { Layout.fillWidth: true }
                DialogButton {
                    objectName: "cancelButton"
                    text: qsTr("Cancel")
                    onClicked: dialog.dialogBase.close()
                }
                DialogButton {
                    id: saveButton
                    objectName: "saveButton"
                    text: qsTr("Save")
                    onClicked: dialog.save()
                }
            }
        }
    }
}
