import QtQuick 2.12
import QtQuick.Controls 1.4
import "../singletons"
import "../common"
import "MemoDrop.js" as MemoDrop

// The toggles above the right column's pages: memos, search, the page title, and either the
// result list's copy and select-all or the tabs of the source, its properties and the
// question editor.
Rectangle {
    id: row

    // The page on top of the stack; a quote list offers hasSelectedText, copySelection(),
    // selectAll() and deselectAll().
    property var currentPage: null
    readonly property bool showsResults: CentralManager.showSearchPanel || CentralManager.showingOverlapOrHierarchy
    readonly property bool searchEnabled: !CentralManager.showingOverlapOrHierarchy
    readonly property bool resultsHaveSelection: currentPage !== null && currentPage !== undefined
                                                 && currentPage.hasSelectedText === true
    readonly property alias memoToggle: memoToggle
    readonly property alias searchToggle: searchToggle
    readonly property alias sourceTab: sourceTab
    readonly property alias propertiesTab: propertiesTab
    readonly property alias questionsTab: questionsTab
    readonly property alias copyButton: copyButton
    readonly property alias selectAllBox: selectAllBox

    color: ApplicationStyle.bar_background_color
    height: Units.dp(30)

    function offers(functionName) {
        return currentPage !== null && currentPage !== undefined && typeof currentPage[functionName] === "function"
    }

    Row {
        id: leftButtons
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        spacing: Units.dp(2)

        IconButton {
            id: memoToggle
            height: parent.height
            visible: row.showsResults || searchToggle.enabled
            image: "qrc:///qml/images/memo_icon.png"
            tooltip: qsTr("Toggle Memos Panel")
            checked: CentralManager.showMemosPanel
            onClicked: CentralManager.showMemosPanel = !CentralManager.showMemosPanel

            DropArea {
                anchors.fill: parent
                keys: ["text"]
                // No memo can be added to a project open only for reading.
                enabled: !bzxFile.readOnly
                onDropped: {
                    var span = MemoDrop.spanOf(drop.source)
                    if (!span)
                        return
                    MemoDrop.addMemoFor(span, CentralManager)
                    drop.accept()
                }
            }
        }

        IconButton {
            id: searchToggle
            height: parent.height
            enabled: row.searchEnabled
            visible: enabled
            glyph: "\u2315"
            tooltip: qsTr("Toggle Search Panel")
            checked: CentralManager.showSearchPanel
            onClicked: CentralManager.showSearchPanel = !CentralManager.showSearchPanel
        }

        Text {
            height: parent.height
            verticalAlignment: Text.AlignVCenter
            text: CentralManager.topRightText
            color: ApplicationStyle.default_text_color
            font.pixelSize: ApplicationStyle.label_font_size
            font.bold: true
        }
    }

    Row {
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        spacing: Units.dp(2)
        visible: row.showsResults

        IconButton {
            id: copyButton
            height: parent.height
            tooltip: qsTr("Copy Selected Parts")
            enabled: row.resultsHaveSelection
            onClicked: {
                if (row.offers("copySelection"))
                    row.currentPage.copySelection()
            }
            CopyGlyph {
                anchors.centerIn: parent
            }
        }
        CheckBox {
            id: selectAllBox
            anchors.verticalCenter: parent.verticalCenter
            text: checked ? qsTr("Deselect All") : qsTr("Select All")
            style: ApplicationStyle.checkBoxStyle
            onClicked: {
                var action = checked ? "selectAll" : "deselectAll"
                if (row.offers(action))
                    row.currentPage[action]()
            }
        }
    }

    Row {
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        spacing: Units.dp(2)
        visible: !row.showsResults

        IconButton {
            id: sourceTab
            height: parent.height
            glyph: "\u2261"
            tooltip: qsTr("Toggle source view.")
            checked: !CentralManager.showMetadataPanel && !CentralManager.showEditQuestionsDialog
            onClicked: {
                CentralManager.showMetadataPanel = false
                CentralManager.showEditQuestionsDialog = false
            }
        }
        IconButton {
            id: propertiesTab
            height: parent.height
            glyph: "\u2139"
            tooltip: qsTr("Toggle source properties view.")
            checked: CentralManager.showMetadataPanel
            onClicked: CentralManager.showMetadataPanel = !CentralManager.showMetadataPanel
        }
        IconButton {
            id: questionsTab
            height: parent.height
            visible: !CentralManager.singleQuestionMode
            enabled: searchToggle.enabled && !CentralManager.showSearchPanel
            glyph: "?"
            tooltip: qsTr("Show Questions Editor")
            checked: CentralManager.showEditQuestionsDialog
            onClicked: CentralManager.showEditQuestionsDialog = !CentralManager.showEditQuestionsDialog
        }
    }
}
