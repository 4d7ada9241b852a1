import QtQuick 2.12
import QtTest 1.2
import "qrc:///qml/sources"

// A long answer makes only the pieces near the view, from the first moment: a piece made
// far away and taken away again moments later would take the text from under a click.
TestCase {
    id: test
    name: "LongAnswerPieces"
    when: windowShown
    visible: true
    width: 600
    height: 800

    Component {
        id: panelComponent
        Flickable {
            id: flickable
            property alias pieced: pieced
            width: 600
            height: 800
            contentHeight: pieced.height
            LongAnswerItem {
                id: pieced
                flickable: flickable
                answerId: 1
                questionId: 1
                sourceId: 1
            }
        }
    }

    function pieces(count) {
        var list = []
        for (var i = 0; i < count; ++i)
            list.push({ offset: i * 12000, markup: "word ".repeat(2400) })
        return list
    }

    // The indexes of the pieces being made or made.
    function made(pieced) {
        var indexes = []
        var index = 0
        for (var i = 0; i < pieced.children.length; ++i) {
            var child = pieced.children[i]
            if (child.nearView === undefined)
                continue
            if (child.active)
                indexes.push(index)
            ++index
        }
        return indexes
    }

    function test_onlyPiecesNearTheViewAreMade_data() {
        return [
            { tag: "one piece", count: 1 },
            { tag: "thirty pieces", count: 30 },
            { tag: "three hundred pieces", count: 300 }
        ]
    }

    function test_onlyPiecesNearTheViewAreMade(data) {
        var panel = createTemporaryObject(panelComponent, test)
        panel.pieced.pieces = pieces(data.count)
        // Before the column has laid its pieces out: only the first, which stands where it will.
        compare(made(panel.pieced), [0])
        tryVerify(function () { return panel.pieced.loaded }, generousWait, "the pieces in view are in")
        var near = made(panel.pieced)
        verify(near.length >= 1 && near[0] === 0, JSON.stringify(near))
        // Each piece is about a screenful or more: the view and a screen below it hold a few.
        verify(near[near.length - 1] < Math.min(data.count, 6), JSON.stringify(near))
        for (var i = near.length; i < data.count; ++i)
            compare(panel.pieced.pieceItem(i), null, "piece " + i + " was never made")
    }
}
