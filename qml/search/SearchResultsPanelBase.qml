import QtQuick 2.12
import QtQuick.Controls 1.4
import QtQuick.Controls.Styles 1.4
import Velkaro 1.4
import "../singletons"
import "QuoteSelection.js" as QuoteSelection

// A list of quotes. The rows are made into items a batch at a time, the next batch once
// every item made so far is complete, so a long list shows its first quotes at once.
Rectangle {
    id: base

    property bool searching: false
    // Carries a selection dragged out of a quote onto a zelbi (sources/TextDrag.qml); while
    // null the quotes only select.
    property var textDrag: null
    property string emptyText: ""
    property Component quoteComponent
    readonly property alias rows: rowsModel
    readonly property alias fetchModel: fetchModel
    readonly property alias quotes: quotes
    readonly property alias progressBar: progress
    readonly property alias emptyLabel: emptyLabel
    readonly property int loadedCount: quotes.count
    readonly property bool hasSelectedText: {
        for (var i = 0; i < __selectionWatch.length; ++i) {
            if (__selectionWatch[i])
                return true
        }
        return false
    }
    // Each item's hasSelectedText, kept here so the list notices a change.
    property var __selectionWatch: []

    color: "transparent"

    function setRows(list) {
        rowsModel.items = list
    }

    function appendRows(list) {
        rowsModel.items = rowsModel.items.concat(list)
    }

    function clearRows() {
        rowsModel.items = []
    }

    function quoteAt(index) {
        return quotes.quoteAt(index)
    }


    function selectAll() {
        for (var i = 0; i < quotes.count; ++i) {
            var quote = quotes.quoteAt(i)
            if (quote)
                quote.selectAll()
        }
    }

    function deselectAll() {
        for (var i = 0; i < quotes.count; ++i) {
            var quote = quotes.quoteAt(i)
            if (quote)
                quote.deselectAll()
        }
    }

    // Every quote's selection in list order, each followed by its separator.
    function selectedText() {
        var items = []
        for (var i = 0; i < quotes.count; ++i)
            items.push(quotes.quoteAt(i))
        return QuoteSelection.selectedText(items)
    }

    function copySelection() {
        appHelper.setClipboardText(selectedText())
    }

    function __watchSelections() {
        var watch = []
        for (var i = 0; i < quotes.count; ++i) {
            var quote = quotes.quoteAt(i)
            watch.push(quote ? quote.hasSelectedText : false)
        }
        __selectionWatch = watch
    }

    VariantListModel {
        id: rowsModel
        duplicatesAllowed: true
        // Every new list replaces the shown one: a reset reaches the fetch window, which
        // follows nothing else.
        simplifiedItemManagement: true
    }

    FetchMoreListModel {
        id: fetchModel
        sourceModel: rowsModel
    }

    // Columns behind the quotes, as in the source panel.
    Row {
        anchors.fill: parent
        visible: !base.searching

        Rectangle {
            width: CentralManager.showMemosPanel ? CentralManager.memoColumnWidth : 0
            height: parent.height
            color: ApplicationStyle.memo_background_color
        }
        Item {
            width: Units.dp(25)
            height: parent.height
        }
        Rectangle {
            width: CentralManager.highlightsColumnWidth
            height: parent.height
            color: ApplicationStyle.highlights_bar_color
        }
    }

    ScrollView {
        id: scroll
        anchors.fill: parent
        anchors.bottomMargin: progress.height
        visible: !base.searching
        style: ApplicationStyle.scrollViewStyle

        Column {
            width: scroll.viewport.width
            spacing: Units.dp(20)

            QuotesRepeater {
                id: quotes
                model: fetchModel
                quoteComponent: base.quoteComponent
                list: base
                onQuoteSelectionChanged: base.__watchSelections()
                onCompleteCountChanged: {
                    base.__watchSelections()
                    if (completeCount === count)
                        fetchTimer.restart()
                }
            }
        }
    }

    Timer {
        id: fetchTimer
        interval: 100
        onTriggered: {
            if (quotes.completeCount === quotes.count && fetchModel.canFetchMore())
                fetchModel.fetchMore()
        }
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: base.searching
        visible: base.searching
    }

    Text {
        id: emptyLabel
        anchors.centerIn: parent
        visible: !base.searching && quotes.count === 0
        text: base.emptyText
        color: ApplicationStyle.default_text_color
        font.pixelSize: ApplicationStyle.dialog_text_font_size
    }

    ProgressBar {
        id: progress
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: Units.dp(4)
        minimumValue: 0
        maximumValue: Math.max(1, rowsModel.count)
        value: quotes.completeCount
        indeterminate: quotes.completeCount > rowsModel.count
        style: ApplicationStyle.progressBarStyle
    }
}
