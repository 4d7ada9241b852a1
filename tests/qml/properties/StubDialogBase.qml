import QtQuick 2.12

// Stands in for the dialog host's base: counts how often the dialog closed itself.
QtObject {
    property int closeCount: 0
    function close() {
        closeCount += 1
    }
}
