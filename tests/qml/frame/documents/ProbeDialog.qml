import QtQuick 2.12

// Stands for a dialog implementation: it records what the host gave it.
Item {
    property Item dialogBase
    property int answerId: -1
    property int cursor: -1
    anchors.fill: parent
}
