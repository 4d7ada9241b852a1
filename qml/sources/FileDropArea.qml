import QtQuick 2.12
import "../singletons"
import "../Utils.js" as Utils

// Files dragged from the desktop onto the right column of a free-flow project become
// sources. While the drag is over it, a veil lists the files that will be imported.
DropArea {
    // Nothing is imported into a project open only for reading.
    enabled: !bzxFile.readOnly
    id: area

    readonly property var importableExtensions: ["txt", "rtf", "docx", "pdf"]
    // The dragged files that will be imported: their urls as dragged, and their local paths.
    property var acceptedUrls: []
    readonly property var acceptedFiles: acceptedUrls.map(function (url) { return Utils.filePathFromUrl(url) })
    readonly property bool acceptsFiles: bzxFile.isOpened && CentralManager.singleQuestionMode
    readonly property alias veil: veil
    readonly property alias fileList: fileList

    // The urls whose file name extension, in lower case, can be imported.
    function importableUrls(urls) {
        var accepted = []
        for (var i = 0; i < urls.length; ++i) {
            var name = Utils.getFileName(Utils.filePathFromUrl(urls[i]), true)
            var dot = name.lastIndexOf(".")
            if (dot > 0 && importableExtensions.indexOf(name.substring(dot + 1).toLowerCase()) >= 0)
                accepted.push(urls[i])
        }
        return accepted
    }

    // The number of sources imported; the import reports its summary itself.
    function importFiles(urls) {
        if (typeof appHelper.batchImportQuestions !== "function") {
            console.warn("The source import is not available")
            return 0
        }
        return appHelper.batchImportQuestions(urls, "", "", true)
    }

    // Only drags of files from outside: text drags within the window pass through.
    keys: ["text/uri-list"]

    onEntered: {
        acceptedUrls = acceptsFiles && drag.hasUrls ? importableUrls(drag.urls) : []
        drag.accepted = acceptedUrls.length > 0
    }
    onExited: acceptedUrls = []
    onDropped: {
        var urls = acceptsFiles && drop.hasUrls ? importableUrls(drop.urls) : []
        acceptedUrls = []
        if (urls.length === 0)
            return
        drop.accept(Qt.CopyAction)
        importFiles(urls)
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
