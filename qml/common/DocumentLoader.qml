import QtQuick 2.12

// Loads a document of the interface by its path below qml/. A document that is not there
// (yet) is logged once and leaves the loader empty, so the frame keeps working while
// screens are missing.
Loader {
    id: loader

    property string document
    // The folder the path starts from (qml/); tests point it at their own documents.
    property url folder: Qt.resolvedUrl("../")
    property var documentProperties: ({})

    function __load() {
        if (document === "")
            source = ""
        else
            setSource(folder + document, documentProperties)
    }

    // Loaded once it is complete: a document handed in as the loader is made (a page pushed
    // with its properties) would otherwise be made twice.
    property bool __completed: false

    onDocumentChanged: {
        if (__completed)
            __load()
    }
    onFolderChanged: {
        if (__completed)
            __load()
    }
    Component.onCompleted: {
        __completed = true
        __load()
    }
    onStatusChanged: {
        if (status === Loader.Error)
            console.warn("Document not available, its place stays empty:", document)
    }
}
