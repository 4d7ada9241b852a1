import QtQuick 2.12
import QtQuick.Controls 1.4
import QtQuick.Window 2.12
import "../singletons"

// A memo beside the text it belongs to: a yellow note with its editable text while the
// memos panel is shown, and always its icon. The typed text is stored shortly after the
// typing stops, when the note loses the focus, and when the note goes away, the project
// closes or the window closes, since none of those last paths passes through a focus change.
Item {
    id: memo

    property int memoId: -1
    property string content: ""
    property bool noteShown: CentralManager.showMemosPanel
    property real noteWidth: CentralManager.memoColumnWidth - 2
    readonly property bool isCurrent: CentralManager.currentMemoId === memoId
    readonly property alias editor: editor
    readonly property alias menu: menu
    // The content as last stored, so that unchanged text stores nothing.
    property string storedContent: content

    signal nextMemoRequested()
    // The memo column removes it: the removal runs a nested event loop in which this item
    // goes away, so it must not run inside this item's own handler.
    signal removeRequested()

    function commit() {
        if (memoId <= 0 || !bzxFile.isOpened || editor.text === storedContent)
            return
        var record = bzxFile.memo(memoId)
        if (!record.isValid)
            return
        record.content = editor.text
        record.author = CentralManager.currentAuthor
        storedContent = editor.text
        undoManager.updateMemo(record)
    }

    function makeCurrent() {
        CentralManager.hasUserSelectedText = false
        // Set again even when it is current, so its range is selected again.
        if (CentralManager.currentMemoId === memoId)
            CentralManager.currentMemoId = -1
        CentralManager.currentMemoId = memoId
    }

    width: (noteShown ? noteWidth : 0) + Units.dp(25)
    height: Math.max(icon.height, noteShown ? note.height : 0)

    onContentChanged: {
        if (!editor.activeFocus && editor.text !== content)
            editor.text = content
        storedContent = content
    }

    onIsCurrentChanged: {
        if (isCurrent && noteShown && !CentralManager.hasUserSelectedText && CentralManager.currentMemoTakesKeys)
            editor.forceActiveFocus()
    }

    Component.onDestruction: commit()

    Connections {
        target: memo.Window.window
        ignoreUnknownSignals: true
        function onWindowClosing() { memo.commit() }
    }

    Connections {
        target: bzxFile
        function onAboutToClose() { memo.commit() }
    }

    Timer {
        id: typingPause
        interval: 500
        onTriggered: memo.commit()
    }

    Rectangle {
        id: note
        visible: memo.noteShown
        width: memo.noteWidth
        height: Math.max(Units.dp(40), editor.contentHeight + 2 * editor.padding)
        gradient: Gradient {
            GradientStop { position: 0; color: "#fff201" }
            GradientStop { position: 1; color: "#fffb41" }
        }

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            property bool held: false
            onPressed: held = false
            onPressAndHold: held = true
            onClicked: {
                if (mouse.button === Qt.RightButton || held) {
                    menu.popup()
                } else {
                    memo.makeCurrent()
                    editor.forceActiveFocus()
                }
                held = false
            }
        }

        TextEdit {
            id: editor
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            padding: 5
            text: memo.content
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            selectByMouse: true
            color: "black"
            font.family: ApplicationStyle.source_text_font_family
            font.pixelSize: CentralManager.sourceFontSize
            onTextChanged: {
                if (activeFocus)
                    typingPause.restart()
            }
            onActiveFocusChanged: {
                if (activeFocus) {
                    CentralManager.currentMemoId = memo.memoId
                } else {
                    typingPause.stop()
                    if (CentralManager.currentMemoId === memo.memoId)
                        CentralManager.currentMemoId = -1
                    memo.commit()
                }
            }
        }
    }

    Image {
        id: icon
        anchors.right: parent.right
        anchors.top: parent.top
        width: Units.dp(25)
        height: Units.dp(25)
        source: "qrc:///qml/images/memo_icon.png"
        opacity: memo.isCurrent && !CentralManager.hasUserSelectedText ? 1 : 0.6
        scale: opacity === 1 ? 1.15 : 1

        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            onEntered: CentralManager.currentMemoId = memo.memoId
            onExited: {
                if (CentralManager.currentMemoId === memo.memoId)
                    CentralManager.currentMemoId = -1
            }
            onClicked: {
                if (memo.isCurrent && CentralManager.showMemosPanel)
                    memo.nextMemoRequested()
            }
            onDoubleClicked: CentralManager.showMemosPanel = !CentralManager.showMemosPanel
        }
    }

    Menu {
        id: menu
        MenuItem {
            text: qsTr("Remove Memo")
            onTriggered: memo.removeRequested()
        }
    }
}
