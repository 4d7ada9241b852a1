import QtQuick 2.12
import QtQuick.Layouts 1.12
import "../OpenFile"
import "../../common"
import "../../singletons"
import "../../Utils.js" as Utils

// Imports one source from a document or from the clipboard: the text is split at the
// question and answer markers (structured projects) and previewed before it is saved.
FocusScope {
    id: dialog

    property var dialogBase: null

    // 1: from a file; 2: from the clipboard. Read once: the flag is reset while the
    // dialog fades out.
    property int mode: 0
    readonly property bool fromClipboard: mode === 2
    readonly property bool structured: !bzxFile.singleQuestionMode
    readonly property int maxPreviewLength: 2000
    property bool readingFile: false
    property url file
    // The parsed rows, each {question, answer}.
    property var rows: []
    property bool previewed: false
    readonly property string sourceTitle: (structured ? structuredTitle.text : freeFlowTitle.text).trim()
    readonly property string questionMarker: questionMarkerField.text
    readonly property string answerMarker: answerMarkerField.text
    readonly property bool canImport: rows.length > 0 && sourceTitle !== ""
                                      && (!structured || (questionMarker.trim() !== "" && answerMarker.trim() !== ""))

    readonly property string pdfNote: qsTr("When importing PDF files, they must contain text. If no text is found, it may be because the PDF contained scanned images only.")
    readonly property string hint: {
        if (readingFile)
            return qsTr("Please wait. Reading file contents...")
        if (!previewed)
            return qsTr("No imported data to preview.")
        if (structured)
            return fromClipboard
                    ? qsTr("The data in the clipboard did not contain any questions with answers for the given markers.<br><br><u>Copy new text and/or update the question and answer markers, and click the <i>Refresh</i> button</u>.")
                    : qsTr("The selected file did not contain any questions with answers for the given markers.<br><br><u>Select a different file or update the question and answer markers, and click the <i>Refresh</i> button</u>.") + "<br><br>" + pdfNote
        return fromClipboard
                ? qsTr("The data in the clipboard did not contain any text.<br><br><u>Copy new text and click the <i>Refresh</i> button</u>.")
                : qsTr("The selected file did not contain any text.<br><br><u>Select a different file.</u>") + "<br><br>" + pdfNote
    }

    anchors.fill: parent
    focus: true

    function defaultTitle() {
        return qsTr("Source %1").arg(bzxFile.nextSourceId())
    }

    function setTitle(title) {
        structuredTitle.text = title
        freeFlowTitle.text = title
    }

    function previewFile(fileUrl) {
        file = fileUrl
        fileRow.fileText = fileUrl.toString()
        rows = []
        readingFile = true
        // Let the waiting hint show before the reading blocks.
        Qt.callLater(function () {
            rows = appHelper.importQuestions(dialog.file, dialog.questionMarker, dialog.answerMarker)
            previewed = true
            readingFile = false
        })
    }

    function previewClipboard() {
        rows = appHelper.importQuestionsFromClipboard(questionMarker, answerMarker)
        previewed = true
    }

    function refresh() {
        if (fromClipboard)
            previewClipboard()
        else if (file.toString() !== "")
            previewFile(file)
    }

    function importRows() {
        if (!canImport)
            return
        if (!appHelper.saveImportedQuestions(sourceTitle, rows)) {
            CentralManager.showAlert(qsTr("Import Error"), qsTr("The source could not be imported."))
            return
        }
        close()
    }

    function close() {
        if (dialogBase)
            dialogBase.close()
    }

    Component.onCompleted: {
        mode = CentralManager.showImportDialog
        setTitle(defaultTitle())
        if (fromClipboard)
            previewClipboard()
    }

    DialogInnerBackground {
        width: parent.width * 0.75
        height: parent.height * 0.75
        anchors.centerIn: parent
        enabled: !dialog.readingFile

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: ApplicationStyle.default_dialog_margin
            spacing: ApplicationStyle.default_margin

            DialogLabel {
                text: qsTr("Import Source")
                font.pixelSize: ApplicationStyle.dialog_header_font_size
            }

            ImportFileRow {
                id: fileRow
                visible: !dialog.fromClipboard
                Layout.fillWidth: true
                fileFilter: qsTr("Text files %1").arg("(*.txt *.rtf *.docx *.pdf)")
                onFileChosen: {
                    dialog.setTitle(Utils.getFileName(Utils.filePathFromUrl(fileUrl), false))
                    dialog.previewFile(fileUrl)
                }
            }

            MandatoryField {
                id: freeFlowTitle
                objectName: "freeFlowTitle"
                visible: !dialog.structured
                Layout.fillWidth: true
                label: qsTr("Source Title:")
            }

            GridLayout {
                visible: dialog.structured
                Layout.fillWidth: true
                columns: 1
                MandatoryField {
                    id: structuredTitle
                    objectName: "structuredTitle"
                    Layout.fillWidth: true
                    label: qsTr("Source Title:")
                }
                MandatoryField {
                    id: questionMarkerField
                    objectName: "questionMarkerField"
                    Layout.fillWidth: true
                    label: qsTr("Question Marker:")
                    text: qsTr("Question:")
                }
                MandatoryField {
                    id: answerMarkerField
                    objectName: "answerMarkerField"
                    Layout.fillWidth: true
                    label: qsTr("Answer Marker:")
                    text: qsTr("Answer:")
                }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.fillHeight: true
                color: "transparent"
                border.color: ApplicationStyle.border_color

                ListView {
                    id: preview
                    objectName: "importPreview"
                    anchors.fill: parent
                    anchors.margins: ApplicationStyle.default_margin
                    clip: true
                    model: dialog.rows
                    delegate: ImportPreviewRow {
                        width: preview.width
                        question: modelData.question || ""
                        answer: modelData.answer || ""
                        maxLength: dialog.maxPreviewLength
                    }
                }

                Text {
                    objectName: "importHint"
                    anchors.fill: parent
                    anchors.margins: ApplicationStyle.default_dialog_margin
                    visible: dialog.rows.length === 0
                    // The hints are the program's own texts with their emphasis.
                    textFormat: Text.StyledText
                    text: dialog.hint
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: ApplicationStyle.dialog_text_color
                    font.pixelSize: ApplicationStyle.dialog_text_font_size
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: ApplicationStyle.default_margin
                DialogButton {
                    objectName: "refreshButton"
                    text: qsTr("Refresh")
                    onClicked: dialog.refresh()
                }
                Item { Layout.fillWidth: true }
                DialogButton {
                    objectName: "cancelButton"
                    text: qsTr("Cancel")
                    onClicked: dialog.close()
                }
                DialogButton {
                    objectName: "importButton"
                    text: qsTr("Import")
                    enabled: dialog.canImport
                    onClicked: dialog.importRows()
                }
            }
        }
    }
}
