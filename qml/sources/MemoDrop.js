// Turning a dropped text drag into a memo; shared by the memo column and the header's
// memo toggle. Not a library script: it reaches the program's context objects.

function spanOf(dragSource) {
    if (!dragSource || dragSource.start === undefined || dragSource.sourceId === undefined)
        return null
    return { start: dragSource.start, length: dragSource.length, questionId: dragSource.questionId,
             sourceId: dragSource.sourceId }
}

// Makes a blank memo on the span; the saved memo becomes current and shows the memos panel.
function addMemoFor(span, manager) {
    var memo = instantiator.memo()
    memo.start = span.start
    memo.length = span.length
    memo.questionId = span.questionId
    memo.sourceId = span.sourceId
    manager.hasUserSelectedText = false
    manager.requestMemo()
    undoManager.addMemo(memo)
}
