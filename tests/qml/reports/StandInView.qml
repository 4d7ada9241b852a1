import QtQuick 2.12

// A hierarchy or overlap view for the report's tests: something to grab.
Rectangle {
    property int zelbiId: -1
    property bool showNumberOfCodings: false
    property bool bindToRightColumn: true
    color: showNumberOfCodings ? "steelblue" : "orange"
}
