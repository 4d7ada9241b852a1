import QtQuick 2.12
import "../singletons"
import "../Utils.js" as Utils

// Files dragged from the desktop onto the right column of a free-flow project become
// sources. While the drag is over it, a veil lists the files that will be imported.
DropArea {
    id: area

    readonly property var importableExtensions: ["txt", "rtf", "docx", "pdf"]
    property var acceptedFiles: []
    readonly property bool acceptsFiles: bzxFile.isOpened && CentralManager.singleQuestionMode
    readonly property alias veil: veil
    readonly property alias fileList: fileList

    // The local paths of the urls whose extension, in lower case, can be imported.
    function importableFiles(urls) {
        var files = []
        for (var i = 0; i < urls.length; ++i) {
            var path = Utils.filePathFromUrl(urls[i])
            var name = Utils.getFileName(path, true)
            var dot = name.lastIndexOf(".")
            if (dot > 0 && importableExtensions.indexOf(name.substring(dot + 1).toLowerCase()) >= 0)
                files.push(path)
        }
        return files
    }

    function importFiles(files) {
        if (typeof appHelper.batchImportQuestions !== "function") {
            console.warn("The source import is not available")
            return false
        }
        appHelper.batchImportQuestions(files, "", "", true)
        return true
    }

    // Only drags of files from outside: text drags within the window pass through.
    keys: ["text/uri-list"]

    onEntered: {
        acceptedFiles = acceptsFiles && drag.hasUrls ? importableFiles(drag.urls) : []
        drag.accepted = acceptedFiles.length > 0
    }
    onExited: acceptedFiles = []
    onDropped: {
        var files = acceptsFiles && drop.hasUrls ? importableFiles(drop.urls) : []
        acceptedFiles = []
        if (files.length === 0)
            return
        drop.accept(Qt.CopyAction)
        importFiles(files)
    }

    Rectangle {
        id: veil
        anchors.fill: parent
        visible: area.acceptedFiles.length > 0
        color: "black"
        opacity: 0.5
    }

    Column {
        anchors.centerIn: parent
        width: parent.width - Units.dp(40)
        visible: veil.visible
        spacing: Units.dp(8)

        Text {
            width: parent.width
            text: qsTr("Drop to Import Sources")
            font.bold: true
            font.pixelSize: Units.dp(20)
            color: "white"
            horizontalAlignment: Text.AlignHCenter
        }

        Repeater {
            id: fileList
            model: area.acceptedFiles
            delegate: Text {
                width: parent.width
                text: (index + 1) + ". " + Utils.getFileName(modelData, true)
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                color: "white"
                font.pixelSize: Units.dp(14)
                horizontalAlignment: Text.AlignHCenter
            }
        }
    }
}
