import QtQuick.Dialogs 1.3

// The seam of every message box (see VelkaroFileDialog.qml).
MessageDialog {
}
