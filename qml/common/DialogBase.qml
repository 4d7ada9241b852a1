import QtQuick 2.12
import "../singletons"

// The frame of every dialog of the main window's host: a dark backdrop over the whole
// window that swallows all input, and the implementation document on top of it.
// The implementation gets this base as its dialogBase property and closes through it.
Item {
    id: base

    // The implementation document and the properties it is created with.
    property url document
    property var documentProperties: ({})
    // Set once created: from then on, turning invisible means the dialog was closed.
    property bool completed: false
    readonly property alias implementation: content.item
    readonly property alias documentStatus: content.status

    // Whether this base is counted in CentralManager.overlayCount. Each base counts
    // itself at most once and uncounts itself when hidden or destroyed, so the count
    // cannot drift whatever order shows, hides and unloads come in.
    property bool __counted: false

    signal closed()

    anchors.fill: parent
    z: 100
    opacity: 0
    visible: opacity !== 0

    Behavior on opacity {
        NumberAnimation { duration: 200 }
    }

    function show() {
        opacity = 1
        if (!__counted) {
            __counted = true
            CentralManager.overlayCount += 1
        }
    }

    function hide() {
        opacity = 0
        __uncount()
    }

    // What the dialog held is collected once it is out of sight: collecting while it fades
    // would hold up the screen it uncovers (the main screen after a project's open).
    function close() {
        hide()
        __collectWhenHidden = true
    }

    property bool __collectWhenHidden: false

    function __uncount() {
        if (__counted) {
            __counted = false
            CentralManager.overlayCount -= 1
        }
    }

    onVisibleChanged: {
        if (visible)
            return
        if (__collectWhenHidden) {
            __collectWhenHidden = false
            Qt.callLater(gc)
        }
        if (completed)
            closed()
    }

    Rectangle {
        anchors.fill: parent
        color: "black"
        opacity: 0.6
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        preventStealing: true
        onWheel: wheel.accepted = true
    }

    Loader {
        id: content
        anchors.fill: parent
        focus: true
        onStatusChanged: {
            if (status === Loader.Error)
                console.warn("Dialog document not available, the dialog stays empty:", base.document)
        }
    }

    Component.onCompleted: {
        var properties = { dialogBase: base }
        for (var name in documentProperties)
            properties[name] = documentProperties[name]
        if (document.toString() !== "")
            content.setSource(document, properties)
        completed = true
        show()
    }

    Component.onDestruction: __uncount()
}
