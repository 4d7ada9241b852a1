import QtQuick 2.12
import QtTest 1.2
import "qrc:///qml/singletons"

// Which buttons each screen offers, and what the buttons of the query screen do.
ActionBarTestCase {
    name: "ActionBarButtons"

    function test_visibleButtons_data() {
        return [
            { tag: "main", show: function () {},
              buttons: ["Home", "Project", "Export", "Undo", "Redo", "View", "Groups", "Query", "Help", "Settings"] },
            { tag: "tree", show: function () { CentralManager.showAsTreeView = true },
              buttons: ["Home", "Project", "Export", "Undo", "Redo", "View", "Groups", "Query", "Help", "Settings"] },
            { tag: "hierarchy", show: function () { CentralManager.showHierarchyViewForZelbi = 1 },
              buttons: ["Home", "Project", "Undo", "Redo", "View", "Help", "Settings"] },
            { tag: "overlap", show: function () { CentralManager.showOverlapViewForZelbiId = 2 },
              buttons: ["Home", "Project", "Undo", "Redo", "View", "Help", "Settings"] },
            { tag: "query", show: function () { CentralManager.showQueryScreen = true },
              buttons: ["Home", "Project", "Export", "Undo", "Redo", "Panel", "Compare", "Update", "Help", "Settings"] },
            { tag: "two-pane", show: function () { CentralManager.showQueryScreen = true; CentralManager.twoPaneQuery = true },
              buttons: ["Home", "Project", "Export", "Undo", "Redo", "View", "Panel", "Compare", "Update", "Help", "Settings"] }
        ]
    }

    function test_visibleButtons(data) {
        data.show()
        compare(visibleButtons(), data.buttons)
    }

    function test_homeReturnsToTheDefaultView() {
        var clicked = []
        var record = function (id) { clicked.push(id) }
        bar.actionItemClicked.connect(record)
        CentralManager.showHierarchyViewForZelbi = 1
        button("Home").clicked()
        bar.actionItemClicked.disconnect(record)
        compare(CentralManager.showHierarchyViewForZelbi, -1)
        compare(clicked, ["action_home"])
    }

    function test_queryButtons() {
        button("Query").clicked()
        verify(CentralManager.showQueryScreen)

        var compareButton = button("Compare")
        compare(compareButton.text, "Compare")
        compare(compareButton.tooltip, "Comparison query mode.")
        compareButton.clicked()
        verify(CentralManager.twoPaneQuery)
        compare(compareButton.text, "Single")
        compare(compareButton.tooltip, "Single query mode.")

        button("Panel").clicked()
        verify(!CentralManager.showQueryPanelInQueryScreen)
        verify(!compareButton.enabled, "Compare needs the query panel")
        button("Panel").clicked()
        verify(CentralManager.showQueryPanelInQueryScreen)
    }

    Component {
        id: fakeScreens
        QtObject {
            id: fake
            property int depth: 2
            property var calls: []
            property QtObject currentItem: QtObject {
                property QtObject item: QtObject {
                    function query(twoPane, sortByLeft) { fake.calls = fake.calls.concat([["query", twoPane, sortByLeft]]) }
                    function report(leftQuery) { fake.calls = fake.calls.concat([["report", leftQuery]]) }
                }
            }
        }
    }

    // "Update" runs the screen's query in the chosen order, the export menu its reports.
    function test_updateAndReportsReachTheQueryScreen() {
        var screens = fakeScreens.createObject(null)
        var realScreens = bar.screens
        bar.screens = screens
        CentralManager.showQueryScreen = true
        verify(bar.queryScreen !== null)

        button("Update").clicked()
        CentralManager.twoPaneQuery = true
        entry(bar.queryViewMenu, "Sort by Right Query").trigger()
        verify(!bar.queryViewMenu.sortByLeft)
        verify(!entry(bar.queryViewMenu, "Sort by Left Query").checked)
        button("Update").clicked()
        entry(bar.queryExportMenu, "Right Query Report").trigger()
        entry(bar.queryExportMenu, "Left Query Report").trigger()
        compare(screens.calls, [["query", false, true], ["query", true, false], ["report", false], ["report", true]])

        entry(bar.queryViewMenu, "Sort by Left Query").trigger()
        verify(bar.queryViewMenu.sortByLeft)
        tryVerify(function () { return !entry(bar.queryViewMenu, "Sort by Right Query").checked }, generousWait)
        bar.screens = realScreens
        screens.destroy()
    }

    function test_tooltipsShowInTheStatusBar() {
        var groups = button("Groups")
        CentralManager.onButtonHoverChanged({ hovered: true, text: groups.text, tooltip: groups.tooltip })
        compare(statusBar.temporaryMessage, "Manage groups and their visibility.")
        CentralManager.onButtonHoverChanged({ hovered: false, text: groups.text, tooltip: groups.tooltip })
        compare(statusBar.temporaryMessage, "")
    }
}
