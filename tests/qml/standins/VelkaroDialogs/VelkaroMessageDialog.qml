import QtQuick 2.12
import QtQuick.Dialogs 1.3

// A message box that a test answers with click(StandardButton.X): the button's signal
// follows as from the platform box (Ok, Save, Open... accept; Cancel, Close, Abort reject).
// shownText and shownInformativeText are what the box shows a user: the text itself in
// plain text (the seam's default), the text of the markup otherwise.
StandInBase {
    standInKind: "message"

    property string text
    property string informativeText
    property int textFormat: Text.PlainText
    readonly property string shownText: __read(text, textFormat)
    readonly property string shownInformativeText: __read(informativeText, textFormat)

    property string detailedText
    property int icon: StandardIcon.NoIcon
    property int standardButtons: StandardButton.Ok
    property int clickedButton: StandardButton.NoButton

    // The text a reader sees in markup: tags dropped, line breaks kept, entities read.
    function __read(value, format) {
        if (format === Text.PlainText)
            return value
        return String(value).replace(/<br\s*\/?>/gi, "\n").replace(/<[^>]*>/g, "")
                            .replace(/&lt;/g, "<").replace(/&gt;/g, ">").replace(/&quot;/g, "\"")
                            .replace(/&nbsp;/g, " ").replace(/&amp;/g, "&")
    }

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
