import QtQuick.Dialogs 1.3

// The seam of every colour picker (see VelkaroFileDialog.qml).
ColorDialog {
}
