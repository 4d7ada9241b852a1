import QtQuick 2.12
import QtTest 1.2
import "qrc:///qml"
import "qrc:///qml/singletons"

// The source column on the main screen: its share of the width, the grip on the splitter,
// and the room it takes from the canvas for the memos.
TestCase {
    id: test
    name: "MainScreenColumns"
    when: windowShown
    visible: true
    width: 1600
    height: 800

    Component {
        id: screenComponent
        MainScreen {}
    }

    function cleanup() {
        CentralManager.showMemosPanel = false
        CentralManager.switchToDefaultView()
        verify(fixture.reopen())
    }

    function test_memosPanelWidensTheColumn_data() {
        return [
            { tag: "room to spare", width: 1600, grows: true },
            { tag: "canvas at its minimum", width: 900, grows: false }
        ]
    }

    function test_memosPanelWidensTheColumn(data) {
        var screen = createTemporaryObject(screenComponent, test, { width: data.width, height: 800 })
        var column = screen.rightColumn
        tryVerify(function () { return column.width > 0 && column.children[0].item !== null }, generousWait)
        var sources = column.children[0].item
        verify(column.width >= 300)
        if (data.grows)
            compare(column.width, Math.round(data.width * 0.45))
        verify(sources.grip.visible)
        var before = column.width
        CentralManager.showMemosPanel = true
        compare(column.width, before + (data.grows ? CentralManager.memoColumnSize : 0))
        CentralManager.showMemosPanel = false
        compare(column.width, before)
        // The grip makes way for the search panel, which disables the canvas under it.
        CentralManager.showSearchPanel = true
        verify(!sources.grip.visible)
        verify(!screen.leftColumnEnabled)
        CentralManager.showSearchPanel = false
        verify(screen.leftColumnEnabled)
    }
}
