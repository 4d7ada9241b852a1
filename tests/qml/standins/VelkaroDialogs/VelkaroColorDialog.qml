import QtQuick 2.12

// A colour dialog that a test answers with acceptWith(colour) or reject().
StandInBase {
    standInKind: "colour"

    property color color
    property color currentColor
    property bool showAlphaChannel: false

    function acceptWith(answer) {
        color = answer
        currentColor = answer
        visible = false
        accepted()
    }
}
