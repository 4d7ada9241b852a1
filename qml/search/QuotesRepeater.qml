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
                item.quote = quote
        }
        Connections {
            target: loader.item
            ignoreUnknownSignals: true
            function onHasSelectedTextChanged() { repeater.quoteSelectionChanged() }
        }

        onLoaded: {
            item.list = Qt.binding(function () { return repeater.list })
            item.quote = loader.quote
        }
    }
}
