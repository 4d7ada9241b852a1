import QtQuick 2.12
import "../singletons"
import "MemoDrop.js" as MemoDrop

// The memo column of an answer: one memo per row of the text's memos model, each at the
// height of the line its range starts on. A text drag dropped here becomes a new memo on
// that range.
Item {
    id: bar

    // The answer's VelkaroTextEdit.
    property var textView: null
    property bool notesShown: CentralManager.showMemosPanel
    readonly property alias repeater: repeater
    readonly property alias dropArea: dropArea

    // The memo of this column with that id, as {memoId, start, length, y1}, or null.
    function findMemo(memoId) {
        for (var i = 0; i < repeater.count; ++i) {
            var item = repeater.itemAt(i)
            if (item && item.memoId === memoId)
                return { memoId: memoId, start: item.start, length: item.length, y1: item.y }
        }
        return null
    }

    // The memo to go to from memoId: the first other one at its height after it in the
    // column, else the first other one at its height before it.
    function nextMemoAtSameHeight(memoId) {
        var index = -1
        for (var i = 0; i < repeater.count; ++i) {
            if (repeater.itemAt(i).memoId === memoId)
                index = i
        }
        if (index < 0)
            return -1
        var y = repeater.itemAt(index).y
        for (var after = index + 1; after < repeater.count; ++after) {
            if (repeater.itemAt(after).y === y)
                return repeater.itemAt(after).memoId
        }
        for (var before = 0; before < index; ++before) {
            if (repeater.itemAt(before).y === y)
                return repeater.itemAt(before).memoId
        }
        return -1
    }

    property int __memoToRemove: -1

    Timer {
        id: removal
        interval: 0
        onTriggered: {
            var memoId = bar.__memoToRemove
            bar.__memoToRemove = -1
            if (memoId > 0)
                undoManager.deleteMemo(memoId)
        }
    }

    MouseArea {
        anchors.fill: parent
        onDoubleClicked: CentralManager.showMemosPanel = !CentralManager.showMemosPanel
    }

    DropArea {
        id: dropArea
        anchors.fill: parent
        keys: ["text"]
        // No memo can be added to a project open only for reading.
        enabled: !bzxFile.readOnly
        onDropped: {
            var span = MemoDrop.spanOf(drop.source)
            if (!span)
                return
            MemoDrop.addMemoFor(span, CentralManager)
            drop.accept()
        }
    }

    Repeater {
        id: repeater
        model: bar.textView ? bar.textView.memosModel : null
        delegate: MemoItem {
            readonly property int start: model.start
            readonly property int length: model.length
            anchors.right: parent.right
            y: model.y1
            z: CentralManager.currentMemoId === memoId ? 1 : 0
            memoId: model.memoId
            content: model.content === undefined || model.content === null ? "" : model.content
            noteShown: bar.notesShown
            onRemoveRequested: {
                bar.__memoToRemove = memoId
                removal.restart()
            }
            onNextMemoRequested: {
                var next = bar.nextMemoAtSameHeight(memoId)
                if (next > 0)
                    CentralManager.currentMemoId = next
            }
        }
    }
}
