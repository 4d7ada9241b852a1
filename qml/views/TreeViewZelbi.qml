import QtQuick 2.12
import "../singletons"
import "CodingCount.js" as CodingCount

// A zelbi of the tree view: a label in its colour with its title, coding count and
// description. It can be dragged onto another label to nest under it, takes text and
// label drops, and opens the zelbi's menu and hierarchy view.
Rectangle {
    id: label

    // The zelbi's model row.
    property var dataSource: null
    property int level: 0
    // The tree view: it holds the menu and the tool tip the labels share.
    property Item tree: null
    property bool showContextMenu: false
    // What a drop onto a label reads from its source.
    readonly property string type: "label"

    readonly property int zelbiId: __role("zelbiId", -1)
    readonly property int parentZelbiId: __role("parentZelbiId", -1)
    readonly property string zelbiTitle: __role("title", "")
    readonly property string description: __role("description", "")
    readonly property color zelbiColor: {
        var c = __role("color", "")
        return c === "" || Qt.colorEqual(c, "transparent") ? "#ffffff" : c
    }
    readonly property int ownCount: __role("highlightsCount", 0)
    property int totalCount: ownCount
    readonly property string codingText: CodingCount.text(ownCount, totalCount)
    readonly property bool dragging: mouse.drag.active
    readonly property bool dropTarget: dropArea.containsDrag && dropArea.acceptable
    readonly property color textColor: appHelper.contrastFontColor(color)

    function __role(name, fallback) {
        if (!dataSource)
            return fallback
        var value = dataSource[name]
        return value === undefined || value === null ? fallback : value
    }

    function refreshCount() {
        totalCount = zelbiId > 0 ? Math.max(CodingCount.total(bzxFile, zelbiId), ownCount) : ownCount
    }

    // What a drop of `source` onto this label does: nest a dragged label's zelbi under
    // this one when the hierarchy allows it, code dragged text into this zelbi.
    function accepts(source) {
        if (!source || source === label)
            return false
        if (source.type === "text")
            return true
        return source.zelbiId !== undefined && source.zelbiId !== zelbiId
                && bzxFile.canReparent(source.zelbiId, zelbiId)
    }

    function takeDrop(source) {
        if (!accepts(source))
            return false
        if (source.type === "text")
            return tree.edits.codeSpan(source, zelbiId)
        return tree.edits.nest(source.zelbiId, zelbiId)
    }

    width: Units.dp(220) - level * Units.dp(15)
    height: lines.implicitHeight + Units.dp(8)
    radius: 2
    color: dropTarget ? "grey" : zelbiColor
    z: dragging ? 10 : 0
    opacity: dragging ? 0.7 : 1

    onZelbiIdChanged: refreshCount()
    onOwnCountChanged: refreshCount()
    Component.onCompleted: refreshCount()

    Connections {
        target: CentralManager
        function onNotifyZelbiUpdated() { label.refreshCount() }
        function onNotifyHighlightsCountChanged() { label.refreshCount() }
    }

    Drag.keys: ["zelbi"]
    Drag.source: label
    Drag.hotSpot.x: width / 2
    Drag.hotSpot.y: height / 2

    Column {
        id: lines
        x: Units.dp(6)
        y: Units.dp(4)
        width: label.width - Units.dp(12)

        Text {
            objectName: "titleLine"
            width: parent.width
            text: "%2 | %1".arg(label.zelbiTitle === "" ? "(untitled)" : label.zelbiTitle).arg(label.codingText)
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: label.textColor
            font.pixelSize: ApplicationStyle.dialog_text_font_size * 0.9
        }
        Text {
            objectName: "descriptionLine"
            width: parent.width
            text: label.description === "" ? "(no description)" : label.description
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: label.textColor
            font.pixelSize: ApplicationStyle.dialog_text_font_size * 0.6
        }
    }

    DropArea {
        id: dropArea
        property bool acceptable: false
        anchors.fill: parent
        keys: ["zelbi", "text"]
        onEntered: {
            acceptable = label.accepts(drag.source)
            drag.accepted = acceptable
        }
        onExited: acceptable = false
        onDropped: {
            acceptable = false
            if (label.takeDrop(drop.source))
                drop.accept()
        }
    }

    MouseArea {
        id: mouse
        property point __home
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        hoverEnabled: true
        drag.target: label
        drag.threshold: Units.dp(4)

        onPressed: {
            __home = Qt.point(label.x, label.y)
            if (label.tree)
                label.tree.tooltip.hide()
            if (mouse.button === Qt.RightButton) {
                drag.target = null
                label.tree.openMenu(label)
            } else {
                drag.target = label
            }
        }
        onPressAndHold: {
            if (!drag.active)
                label.tree.openMenu(label)
        }
        onDoubleClicked: CentralManager.showHierarchyViewForZelbi = label.zelbiId
        // The drag is delivered, then the label springs back into its place in the tree.
        onReleased: {
            if (label.Drag.active)
                label.Drag.drop()
            label.Drag.active = false
            label.x = __home.x
            label.y = __home.y
        }
        onCanceled: {
            label.Drag.active = false
            label.x = __home.x
            label.y = __home.y
        }
        onPositionChanged: {
            if (label.tree && !pressed)
                label.tree.tooltip.follow(label, true, mouseX, mouseY)
        }
        onContainsMouseChanged: {
            if (label.tree)
                label.tree.tooltip.follow(label, containsMouse, mouseX, mouseY)
        }
    }

    Connections {
        target: mouse.drag
        function onActiveChanged() {
            if (mouse.drag.active)
                label.Drag.active = true
        }
    }
}
