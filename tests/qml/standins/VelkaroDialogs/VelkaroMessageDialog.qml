import QtQuick 2.12
import QtQuick.Dialogs 1.3

// A message box that a test answers with click(StandardButton.X): the button's signal
// follows as from the platform box (Ok, Save, Open... accept; Cancel, Close, Abort reject).
StandInBase {
    standInKind: "message"

    property string text
    property string informativeText
    property string detailedText
    property int icon: StandardIcon.NoIcon
    property int standardButtons: StandardButton.Ok
    property int clickedButton: StandardButton.NoButton

    signal buttonClicked()
    signal discard()
    signal help()
    signal yes()
    signal no()
    signal apply()
    signal reset()

    function click(button) {
        clickedButton = button
        visible = false
        buttonClicked()
        switch (button) {
        case StandardButton.Yes: case StandardButton.YesToAll: yes(); break
        case StandardButton.No: case StandardButton.NoToAll: no(); break
        case StandardButton.Discard: discard(); break
        case StandardButton.Help: help(); break
        case StandardButton.Apply: apply(); break
        case StandardButton.Reset: case StandardButton.RestoreDefaults: reset(); break
        case StandardButton.Cancel: case StandardButton.Close: case StandardButton.Abort: rejected(); break
        default: accepted()
        }
    }
}
