import QtQuick 2.12
import QtQuick.Dialogs 1.3

// The seam of every file and folder dialog: documents use this type, never the platform
// dialog directly, so a test can put a stand-in module of the same name first on the
// import path and answer the dialog itself.
//
// Every dialog starts in the user's documents folder unless its document names another.
FileDialog {
    folder: shortcuts.documents !== undefined ? shortcuts.documents : ""

    // In a widgets application the dialog behind this type is made when it is first shown,
    // and from then on it answers with its own folder: the working folder of the process,
    // whatever was asked for before. The folder asked for until then is kept and handed to
    // the dialog once it is there.
    property url __folderBeforeShown
    property bool __shownOnce: false

    onFolderChanged: {
        if (!__shownOnce)
            __folderBeforeShown = folder
    }
    onVisibleChanged: {
        if (!visible || __shownOnce)
            return
        __shownOnce = true
        if (__folderBeforeShown.toString() !== "" && folder.toString() !== __folderBeforeShown.toString())
            folder = __folderBeforeShown
    }
}
