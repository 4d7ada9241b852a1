import QtQuick 2.12
import QtTest 1.2
import "qrc:///qml/singletons"
import "qrc:///qml/sources"
import "Projects.js" as Projects

TestCase {
    id: test
    name: "FileDrop"
    when: windowShown
    // Input reaches only what is shown.
    visible: true
    width: 600
    height: 700

    property var column: null

    Component {
        id: columnComponent
        SourceColumn {
            width: 600
            height: 700
        }
    }

    function cleanup() {
        if (column)
            desktopDrag.leave()
        column = null
        verify(fixture.reopen())
    }

    function paths(names) {
        return names.map(function (name) { return fixture.folder + "/" + name })
    }

    function listed() {
        var names = []
        var list = column.fileDrop.fileList
        for (var i = 0; i < list.count; ++i)
            names.push(list.itemAt(i).text)
        return names
    }

    function sourceTitles() {
        return bzxFile.sources().map(function (source) { return source.title }).sort()
    }

    function test_freeFlowProjectListsAndImportsImportableFiles() {
        Projects.open(CentralManager, true, [], test)
        var files = paths(["a.TXT", "b.png", "c.pdf"])
        verify(fixture.writeTextFile(files[0], "Plain words from a text file."))
        verify(fixture.writeTextFile(files[1], "not an image"))
        verify(documents.writePdf(files[2], ["Words from a PDF."]))
        column = createTemporaryObject(columnComponent, test)
        verify(desktopDrag.enter(column.fileDrop, files))
        verify(column.fileDrop.veil.visible)
        compare(column.fileDrop.veil.opacity, 0.5)
        compare(listed(), ["1. a.TXT", "2. c.pdf"])
        compare(column.fileDrop.acceptedFiles, [files[0], files[2]])
        compare(sourceTitles(), [])
        verify(desktopDrag.drop())
        verify(!column.fileDrop.veil.visible)
        tryVerify(function () { return sourceTitles().length === 2 }, generousWait)
        compare(sourceTitles(), ["a", "c"])
        files.forEach(function (file) { fixture.removeFile(file) })
    }

    function test_refused_data() {
        return [
            { tag: "structured project", open: "structured" },
            { tag: "no project", open: "none" },
            { tag: "no importable file", open: "free-flow", files: ["b.png", "notes"] }
        ]
    }

    function test_refused(data) {
        if (data.open === "free-flow")
            Projects.open(CentralManager, true, [], test)
        else if (data.open === "none")
            bzxFile.close()
        column = createTemporaryObject(columnComponent, test)
        verify(!desktopDrag.enter(column.fileDrop, paths(data.files || ["a.txt", "c.docx"])))
        verify(!column.fileDrop.veil.visible)
        verify(!desktopDrag.drop())
    }

    // A file name cannot hold a slash, so the markup is one that needs none.
    function test_namesShowAsTyped() {
        Projects.open(CentralManager, true, [], test)
        column = createTemporaryObject(columnComponent, test)
        verify(desktopDrag.enter(column.fileDrop, paths(["<b>x<br>&amp;.txt"])))
        compare(listed(), ["1. <b>x<br>&amp;.txt"])
        compare(column.fileDrop.fileList.itemAt(0).textFormat, Text.PlainText)
    }
}
