import QtQuick 2.12
import "../singletons"

// The edits the canvas makes, each one undo step through the undo manager. Trackers,
// menus and the new-zelbi button share them, so a drop on a circle codes text the same
// way wherever the circle is drawn.
QtObject {
    readonly property string untitled: "Untitled"

    function __fillHighlight(highlight, span, zelbiId) {
        highlight.start = span.start
        highlight.length = span.length
        highlight.questionId = span.questionId
        highlight.sourceId = span.sourceId
        highlight.zelbiId = zelbiId
        return highlight
    }

    // Codes the span of a text drag item with the zelbi.
    function codeSpan(span, zelbiId) {
        if (!span || span.length <= 0 || zelbiId <= 0)
            return false
        undoManager.addHighlight(__fillHighlight(instantiator.highlight(), span, zelbiId))
        return true
    }

    // A new zelbi coded with the span, both in one undo step; its properties open at once
    // so the user can name it.
    function codeSpanIntoNewZelbi(span) {
        if (!span || span.length <= 0)
            return -1
        var zelbi = instantiator.zelbi(true)
        var position = CentralManager.newZelbiPositionForDrop()
        zelbi.x = position.x
        zelbi.y = position.y
        var zelbiId = zelbi.zelbiId
        undoManager.addHighlightToNewZelbi(__fillHighlight(instantiator.highlight(), span, zelbiId), zelbi)
        CentralManager.showPreferencesDialogForZelbi = zelbiId
        return zelbiId
    }

    // Puts the zelbi under a new parent; false when the hierarchy does not allow it.
    function nest(zelbiId, parentId) {
        if (zelbiId === parentId || !bzxFile.canReparent(zelbiId, parentId))
            return false
        var zelbi = bzxFile.zelbi(zelbiId)
        if (zelbi.zelbiId !== zelbiId)
            return false
        zelbi.parentZelbiId = parentId
        undoManager.updateZelbi(zelbi)
        return true
    }

    // Stores the zelbi's centre; a top-level zelbi when toTopLevel is set.
    function place(zelbiId, x, y, toTopLevel) {
        var zelbi = bzxFile.zelbi(zelbiId)
        if (zelbi.zelbiId !== zelbiId)
            return false
        if (toTopLevel)
            zelbi.parentZelbiId = -1
        zelbi.x = Math.round(x)
        zelbi.y = Math.round(y)
        undoManager.updateZelbi(zelbi)
        return true
    }

    function addZelbiAt(x, y) {
        undoManager.addZelbi({ x: Math.round(x), y: Math.round(y), title: untitled })
    }

    // The properties dialog of the newest zelbi, unless one is shown already.
    function showPropertiesOfNewest() {
        var newest = Number(bzxFile.nextZelbiId()) - 1
        if (newest > 0 && CentralManager.showPreferencesDialogForZelbi <= 0)
            CentralManager.showPreferencesDialogForZelbi = newest
    }
}
