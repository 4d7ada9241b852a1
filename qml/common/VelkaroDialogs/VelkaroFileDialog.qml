import QtQuick.Dialogs 1.3

// The seam of every file and folder dialog: documents use this type, never the platform
// dialog directly, so a test can put a stand-in module of the same name first on the
// import path and answer the dialog itself.
FileDialog {
}
