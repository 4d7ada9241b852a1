.pragma library

// Shared steps of the view tests.

// The first item under root (depth first) that passes the test.
function findItem(root, test) {
    if (!root)
        return null
    if (test(root))
        return root
    var children = root.children
    for (var i = 0; i < children.length; ++i) {
        var found = findItem(children[i], test)
        if (found)
            return found
    }
    return null
}

function findAll(root, test, found) {
    found = found || []
    if (!root)
        return found
    if (test(root))
        found.push(root)
    for (var i = 0; i < root.children.length; ++i)
        findAll(root.children[i], test, found)
    return found
}

// Highlights are stored as the program stores them: through the undo manager.
function addHighlight(instantiator, undoManager, zelbiId, sourceId, start, length) {
    var highlight = instantiator.highlight()
    highlight.zelbiId = zelbiId
    highlight.sourceId = sourceId
    highlight.questionId = 1
    highlight.start = start
    highlight.length = length
    undoManager.addHighlight(highlight)
}

function updateZelbi(store, undoManager, zelbiId, change) {
    var zelbi = store.zelbi(zelbiId)
    change(zelbi)
    undoManager.updateZelbi(zelbi)
}

// The zelbi and highlight records come from the store's models, which load after the
// project opens. The limit is the tests' generous wait (testwaits.h), which a library
// script cannot read from the context.
function waitForZelbis(testCase, store) {
    testCase.tryVerify(function () {
        return store.zelbi(1).zelbiId === 1 && store.partialAnswersForZelbis([1]).length === 1
    }, 60000, "the zelbis and their codings are loaded")
}
