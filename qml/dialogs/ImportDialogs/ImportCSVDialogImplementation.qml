import QtQuick 2.12
import QtQuick.Controls 1.4
import QtQuick.Layouts 1.12
import Velkaro 1.4
import "../OpenFile"
import "../../common"
import "../../singletons"

// Imports one source per record of a CSV table; the user says how each column is read.
FocusScope {
    id: dialog

    property var dialogBase: null

    property bool fileChosen: false
    // While an import runs the file may not change; a refused or failed one gives it back.
    property bool importStarted: false
    // What would keep the chosen kinds from importing, said before Import is pressed.
    property string importProblem: ""
    property real progress: 0
    readonly property alias model: csvModel
    readonly property bool importing: progress > 0 && progress < 100

    anchors.fill: parent
    focus: true

    function openFile(fileUrl) {
        fileRow.fileText = fileUrl.toString()
        csvModel.openFile(fileUrl)
        fileChosen = true
        updateImportProblem()
    }

    function updateImportProblem() {
        importProblem = fileChosen ? csvModel.importProblem() : ""
    }

    function importSources() {
        if (csvModel.sourcesCount <= 0)
            return
        importStarted = true
        if (!csvModel.canImport(true)) {
            importStarted = false
            return
        }
        if (!undoManager.importSourcesFromCSV(csvModel)) {
            progress = 0
            importStarted = false
            CentralManager.showAlert(qsTr("Import Error"), qsTr("The sources could not be imported from the CSV file."))
            return
        }
        close()
    }

    function close() {
        if (dialogBase)
            dialogBase.close()
    }

    TransposedCSVImportModel {
        id: csvModel
        onDataChanged: dialog.updateImportProblem()
        onModelReset: dialog.updateImportProblem()
    }

    Connections {
        target: appHelper
        function onCsvImportProgress(record, of, progress, finished) { dialog.progress = progress }
    }

    DialogInnerBackground {
        width: Math.min(Units.dp(600), parent.width)
        height: parent.height * 0.75
        anchors.centerIn: parent

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: ApplicationStyle.default_dialog_margin
            spacing: ApplicationStyle.default_margin

            DialogLabel {
                text: qsTr("Import Sources From CSV")
                font.pixelSize: ApplicationStyle.dialog_header_font_size
            }

            ImportFileRow {
                id: fileRow
                Layout.fillWidth: true
                fileFilter: qsTr("CSV files %1").arg("(*.csv)")
                selectEnabled: !dialog.importStarted
                onFileChosen: dialog.openFile(fileUrl)
            }

            // A table that is not UTF-8 is read in the system's encoding or as Windows-1252;
            // the user sees which it was, and why.
            DialogLabel {
                objectName: "csvEncoding"
                Layout.fillWidth: true
                visible: dialog.fileChosen && csvModel.encodingNote !== ""
                wrapMode: Text.WordWrap
                text: csvModel.encodingNote
            }

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                ListView {
                    id: columns
                    objectName: "csvColumns"
                    anchors.fill: parent
                    clip: true
                    spacing: Units.dp(4)
                    model: csvModel
                    delegate: CSVColumnRow {
                        width: columns.width
                        columnName: model.columnName !== undefined ? model.columnName : ""
                        kinds: csvModel.columnTypeDropDownModel()
                        kindIndex: csvModel.columnTypeDropDownIndex(model.columnType)
                        onKindChosen: csvModel.setSectionType(index, value)
                    }
                }

                DialogLabel {
                    objectName: "csvHint"
                    anchors.centerIn: parent
                    visible: columns.count === 0
                    text: dialog.fileChosen ? qsTr("The selected file did not contain any relevant data.")
                                            : qsTr("No imported data to preview.")
                }
            }

            DialogLabel {
                objectName: "csvProblem"
                Layout.fillWidth: true
                visible: dialog.importProblem !== "" && !dialog.importing
                text: dialog.importProblem
                color: "red"
                wrapMode: Text.Wrap
                elide: Text.ElideNone
                maximumLineCount: 3
            }

            RowLayout {
                Layout.fillWidth: true
                visible: !dialog.importing
                spacing: ApplicationStyle.default_margin
                DialogButton {
                    objectName: "cancelButton"
                    text: qsTr("Cancel")
                    onClicked: dialog.close()
                }
                DialogLabel {
                    objectName: "sourcesCount"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTr("Sources to import: %1").arg(csvModel.sourcesCount)
                }
                DialogButton {
                    objectName: "importButton"
                    text: qsTr("Import")
                    enabled: csvModel.sourcesCount > 0
                    onClicked: dialog.importSources()
                }
            }

            ProgressBar {
                objectName: "csvProgress"
                Layout.fillWidth: true
                visible: dialog.importing
                minimumValue: 0
                maximumValue: 100
                value: dialog.progress
                Behavior on value { NumberAnimation { duration: 500 } }
            }
        }
    }
}
