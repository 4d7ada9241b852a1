pragma Singleton
import QtQuick 2.12

// What the hierarchy and overlap views hand to the right column: the quotes of the zelbis
// shown (the partial-answers list binds to `partialAnswers`) and the zelbis whose sources'
// properties the properties overview lists (`zelbiIds`). The views live in the canvas
// column and the lists in the source column, so they meet here.
QtObject {
    property var partialAnswers: []
    property var zelbiIds: []

    // The list is emptied first so that a list equal to the last one still rebuilds its
    // items (a view reopened on the same zelbi after the answers changed).
    function publish(answers, ids) {
        partialAnswers = []
        partialAnswers = answers
        zelbiIds = ids
    }

    function clear() {
        partialAnswers = []
        zelbiIds = []
    }
}
