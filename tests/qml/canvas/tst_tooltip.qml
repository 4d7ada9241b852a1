import QtQuick 2.12
import QtTest 1.2
import "qrc:///qml/singletons"
import "qrc:///qml/canvas"

TestCase {
    id: test
    name: "ZelbiToolTip"
    when: windowShown
    visible: true
    width: 800
    height: 600

    Component {
        id: tipComponent
        GeneralZelbiToolTip { area: test }
    }

    Component {
        id: canvasComponent
        ZelbiCanvas {}
    }

    function init() {
        verify(fixture.reopen())
        CentralManager.canvasBaseScale = 1
        CentralManager.autoArrangeZelbis = false
    }

    function shownTexts(tip) {
        tryCompare(tip, "opacity", 1, generousWait)
        return texts(tip, [])
    }

    function texts(item, list) {
        for (var i = 0; i < item.children.length; ++i) {
            var child = item.children[i]
            if (child.visible && child.text !== undefined)
                list.push(child.text)
            texts(child, list)
        }
        return list
    }

    function test_rowsPerSource() {
        var tip = createTemporaryObject(tipComponent, test, { zelbiId: 1, title: "Trust", shown: true })
        compare(tip.rows.length, 1)
        compare(tip.rows[0].sourceTitle, "Interview Ann")
        var shown = shownTexts(tip)
        verify(shown.indexOf("1 / 2") >= 0, shown)
        verify(shown.indexOf("No codings in any highlights.") < 0)
    }

    function test_withoutCodings() {
        undoManager.addZelbi({ x: 10, y: 10, title: "Empty" })
        var id = Number(bzxFile.nextZelbiId()) - 1
        var tip = createTemporaryObject(tipComponent, test, { zelbiId: id, title: "", shown: true })
        var shown = shownTexts(tip)
        verify(shown.indexOf("No codings in any highlights.") >= 0, shown)
        verify(shown.indexOf("Untitled") >= 0, shown)
    }

    function test_userTextIsPlain() {
        var tip = createTemporaryObject(tipComponent, test, { zelbiId: 1, title: "<i>Trust</i>",
                                                             description: "<b>x</b>", shown: true })
        var plain = 0
        var all = []
        function walk(item) {
            for (var i = 0; i < item.children.length; ++i) {
                var c = item.children[i]
                if (c.objectName === "tipTitle" || c.objectName === "tipDescription") {
                    compare(c.textFormat, Text.PlainText)
                    ++plain
                }
                walk(c)
            }
        }
        walk(tip)
        compare(plain, 2)
    }

    // The box keeps away from the quarter the pointer is in.
    function test_quarters_data() {
        return [
            { tag: "top left", x: 100, y: 100, right: true, below: true },
            { tag: "top right", x: 700, y: 100, right: false, below: true },
            { tag: "bottom right", x: 700, y: 500, right: false, below: false },
            { tag: "bottom left", x: 100, y: 500, right: true, below: false }
        ]
    }

    function test_quarters(data) {
        var tip = createTemporaryObject(tipComponent, test, { zelbiId: 1, pointerX: data.x, pointerY: data.y })
        compare(tip.x > data.x, data.right)
        compare(tip.y > data.y, data.below)
        var gapX = data.right ? tip.x - data.x : data.x - (tip.x + tip.width)
        var gapY = data.below ? tip.y - data.y : data.y - (tip.y + tip.height)
        fuzzyCompare(gapX, Units.dp(30), 0.01)
        fuzzyCompare(gapY, Units.dp(30), 0.01)
        verify(tip.width >= Units.dp(200))
    }

    function test_canvasShowsItAfterResting() {
        var canvas = createTemporaryObject(canvasComponent, test)
        tryVerify(function () { return canvas.circleFor(2) !== null }, generousWait)
        var c = canvas.circleFor(2)
        var p = c.mapToItem(test, c.width / 2, c.height / 2)
        var restFrom = Date.now()
        mouseMove(test, p.x, p.y)
        wait(1500)
        // Only a look taken before the two seconds' rest were up shows that the tip waits
        // for them: on a busy machine the pause may overrun.
        if (Date.now() - restFrom < 1900)
            verify(!canvas.toolTip.shown)
        tryCompare(canvas.toolTip, "shown", true, generousWait)
        compare(canvas.toolTip.zelbiId, 2)
        mouseClick(test, p.x, p.y, Qt.RightButton)
        tryCompare(canvas.circleMenu, "opened", true, generousWait)
        compare(canvas.toolTip.shown, false)
        canvas.circleMenu.close()
        mouseMove(test, 790, 590)
    }
}
