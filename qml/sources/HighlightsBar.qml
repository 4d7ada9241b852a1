import QtQuick 2.12
import QtQuick.Controls 1.4
import "../singletons"

// The bars of an answer's highlights beside its text: one per highlight, from its first to
// its last line, overlapping highlights side by side. Hovering a bar highlights its span
// in the text; its menu removes it.
Item {
    id: bar

    // The answer's VelkaroTextEdit.
    property var textView: null
    readonly property var highlightsModel: textView ? textView.highlightsModel : null
    readonly property int columns: highlightsModel ? Math.max(1, highlightsModel.columns) : 1
    property int hoveredHighlight: -1
    readonly property alias menu: menu
    readonly property alias toolTip: toolTip
    readonly property alias repeater: repeater

    function highlightAt(px, py) {
        for (var i = repeater.count - 1; i >= 0; --i) {
            var rect = repeater.itemAt(i)
            if (rect && px >= rect.x && px < rect.x + rect.width && py >= rect.y && py < rect.y + rect.height)
                return rect
        }
        return null
    }

    function hover(px, py) {
        var rect = highlightAt(px, py)
        var id = rect ? rect.highlightId : -1
        if (rect) {
            toolTip.title = rect.title
            toolTip.showAt(px, py)
        } else {
            toolTip.visible = false
        }
        if (id === hoveredHighlight)
            return
        hoveredHighlight = id
        CentralManager.notifyHighlightHovered(id)
    }

    function openMenu(px, py) {
        var rect = highlightAt(px, py)
        if (!rect)
            return
        menu.highlightId = rect.highlightId
        menu.popup()
    }

    onHoveredHighlightChanged: {
        if (textView)
            textView.currentHighlight = hoveredHighlight
    }

    Repeater {
        id: repeater
        model: bar.highlightsModel
        delegate: Rectangle {
            readonly property int highlightId: model.highlightId
            readonly property string title: model.title === undefined || model.title === null ? "" : model.title
            width: bar.width / bar.columns
            x: model.column * width
            y: model.y1
            height: Math.max(1, model.y2 - model.y1)
            color: model.color === undefined || model.color === null ? "white" : model.color
            border.color: ApplicationStyle.highlights_bar_color
            opacity: bar.hoveredHighlight === -1 || bar.hoveredHighlight === highlightId ? 1 : 0.5
        }
    }

    MouseArea {
        id: pointer
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        property bool held: false
        // The pointer may come to rest on a bar as it enters, with no move after that.
        onEntered: bar.hover(mouseX, mouseY)
        onPositionChanged: bar.hover(mouse.x, mouse.y)
        onExited: bar.hover(-1, -1)
        onPressed: held = false
        onPressAndHold: held = true
        onClicked: {
            if (mouse.button === Qt.RightButton || held)
                bar.openMenu(mouse.x, mouse.y)
            held = false
        }
    }

    HighlightToolTip {
        id: toolTip
    }

    Menu {
        id: menu
        property int highlightId: -1
        MenuItem {
            text: qsTr("Remove Highlight")
            onTriggered: {
                if (menu.highlightId > 0)
                    undoManager.deleteHighlight(menu.highlightId)
                menu.highlightId = -1
            }
        }
    }
}
