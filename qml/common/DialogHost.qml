import QtQuick 2.12

// Shows at most one dialog of a chain: the first entry whose condition holds. While an
// entry higher in the chain is shown, lower ones wait and appear when it closes; a higher
// entry requested while a lower one is shown replaces it, and the lower one is created
// anew when the higher one closes (its flag is still set).
//
// An entry is { name, when: function () -> bool, document: "<path below documentsFolder>",
// properties: optional function () -> object, onHide: function () }. onHide runs when the
// shown dialog has closed and resets the flag that showed it.
Loader {
    id: host

    property var chain: []
    // The folder the entries' document paths start from (qml/); tests point it at their own.
    property url documentsFolder: Qt.resolvedUrl("../")

    readonly property int activeIndex: {
        for (var i = 0; i < chain.length; ++i) {
            if (chain[i].when())
                return i
        }
        return -1
    }
    readonly property string activeName: activeIndex >= 0 ? chain[activeIndex].name : ""
    readonly property alias dialogBase: host.item

    anchors.fill: parent
    z: 100

    function __load() {
        // The dialog being replaced or unloaded has not been closed by the user: unloading
        // hides it, and that must not reset its flag.
        if (item)
            item.completed = false
        source = ""
        if (activeIndex < 0)
            return
        var entry = chain[activeIndex]
        setSource(Qt.resolvedUrl("DialogBase.qml"), {
            document: documentsFolder + entry.document,
            documentProperties: entry.properties ? entry.properties() : {}
        })
    }

    onActiveIndexChanged: __load()
    onDocumentsFolderChanged: __load()
    Component.onCompleted: __load()

    Connections {
        target: host.item
        function onClosed() {
            var index = host.activeIndex
            if (index >= 0)
                host.chain[index].onHide()
        }
    }
}
