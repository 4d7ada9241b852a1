import QtQuick 2.12
import QtTest 1.2
import QtQuick.Controls 1.4
import "qrc:///qml/singletons"

// The main window's dialog host finds each editing dialog by its flag and shows it whole.
TestCase {
    id: test
    name: "Hosting"
    when: windowShown

    property var window: null

    function initTestCase() {
        verify(fixture.reopen())
        tryVerify(function () { return bzxFile.zelbi(1).zelbiId === 1 && bzxFile.answer(1).answerId === 1 }, generousWait)
        var component = Qt.createComponent("qrc:///qml/MainWindow.qml")
        compare(component.status, Component.Ready, component.errorString())
        window = component.createObject(null)
        verify(window)
        window.showFirstTimeIntro = false
        CentralManager.showOpenFileDialog = false
        window.show()
    }

    function cleanupTestCase() {
        window.destroy()
    }

    function test_flagShowsDialog_data() {
        return [
            { tag: "answer", host: "second", flag: "showAnswerEditor", on: { answerId: 1, cursor: 0 }, off: null },
            { tag: "questions", host: "second", flag: "showEditQuestionsDialog", on: true, off: false },
            { tag: "zelbi", host: "first", flag: "showPreferencesDialogForZelbi", on: 1, off: -1 },
            { tag: "merge", host: "second", flag: "showMergeDialogForZelbiId", on: 2, off: -1 },
            { tag: "shortcuts", host: "second", flag: "showZelbiShortcutKeyEditorDialog", on: true, off: false },
            { tag: "groups", host: "second", flag: "showGroupEditor", on: true, off: false },
            { tag: "preferences", host: "second", flag: "showGeneralPreferencesDialog", on: true, off: false }
        ]
    }

    function test_flagShowsDialog(data) {
        var host = data.host === "first" ? window.firstDialogHost : window.secondDialogHost
        CentralManager[data.flag] = data.on
        tryVerify(function () { return host.item !== null && host.item.documentStatus === Loader.Ready }, generousWait,
                  data.tag + " is loaded")
        tryCompare(host.item, "opacity", 1, generousWait)
        verify(host.item.implementation)
        host.item.implementation.dialogBase.close()
        tryCompare(CentralManager, data.flag, data.off, generousWait)
        tryCompare(host, "item", null, generousWait)
    }
}
