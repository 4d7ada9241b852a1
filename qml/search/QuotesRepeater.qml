import QtQuick 2.12

// Quote items made in the background, one per row of the model. Each delegate row is
// handed to the item as its quote; the repeater counts the items that are ready.
Repeater {
    id: repeater

    // The quote item, a SearchResultsItem or one like it, with a quote property.
    property Component quoteComponent
    // Passed on to every item as its list.
    property var list: null

    readonly property int completeCount: __completeCount
    readonly property bool allComplete: __completeCount === count
    property int __completeCount: 0

    // An item's selection appeared or went.
    signal quoteSelectionChanged()

    function quoteAt(index) {
        var loader = itemAt(index)
        return loader && loader.status === Loader.Ready ? loader.item : null
    }

    onCountChanged: __recount()

    // The item's own copy of a row. A row of the application's search is an answer record,
    // a value type: handed on as it is, the item would hold a reference to its delegate's
    // row, which reads whatever row the delegate shows now. A kept delegate would then find
    // its item already "showing" the next search's row and leave the last one's text.
    function __copyOf(row) {
        if (row === null || typeof row !== "object")
            return row
        var copy = {}
        for (var key in row)
            copy[key] = row[key]
        return copy
    }

    function __recount() {
        var complete = 0
        for (var i = 0; i < count; ++i) {
            var loader = itemAt(i)
            if (loader && loader.status === Loader.Ready && loader.item.complete)
                ++complete
        }
        __completeCount = complete
    }

    delegate: Loader {
        id: loader

        readonly property var quote: modelData
        readonly property bool itemComplete: status === Loader.Ready && item.complete

        width: parent ? parent.width : 0
        asynchronous: true
        sourceComponent: repeater.quoteComponent
        onItemCompleteChanged: repeater.__recount()
        // A kept delegate of a replaced list shows its new row; a row handed again as it
        // was leaves the item, and what the user selected in it, alone.
        onQuoteChanged: {
            if (status === Loader.Ready && JSON.stringify(item.quote) !== JSON.stringify(quote))
                item.quote = repeater.__copyOf(quote)
        }
        Connections {
            target: loader.item
            ignoreUnknownSignals: true
            function onHasSelectedTextChanged() { repeater.quoteSelectionChanged() }
        }

        onLoaded: {
            item.list = Qt.binding(function () { return repeater.list })
            item.quote = repeater.__copyOf(loader.quote)
        }
    }
}
