import QtQuick 2.12
import "ReportCanvasSteps.js" as Steps

// Holds one view of a report (hierarchy or overlap) for one zelbi and grabs it twice, 60 ms
// apart: without and then with the coding counts. The view document is loaded by name; a
// view that is not available is skipped with a log line and the step goes on.
//
// The view is given the zelbi as its mainZelbiId, showNumberOfCodings, and noBindings, so
// it leaves the right column and the shared state alone.
Item {
    id: holder

    property string document
    property string prefix
    property int zelbiId: -1
    readonly property alias view: loader.item
    property url folder: Qt.resolvedUrl("../")
    property int margins: 0
    property var grabber: null
    property bool showCounts: false

    signal finished()

    function start() {
        showCounts = false
        // A full URL names a document outside the bundle.
        var url = document.indexOf(":") >= 0 ? document : folder + document
        loader.setSource(url, {
            mainZelbiId: zelbiId,
            showNumberOfCodings: Qt.binding(function () { return holder.showCounts }),
            noBindings: true
        })
        if (loader.status === Loader.Error || loader.status === Loader.Null) {
            console.warn("Report view not available, its pictures are skipped:", document)
            Qt.callLater(finished)
            return
        }
        pause.next = 1
        pause.restart()
    }

    Loader {
        id: loader
        anchors.fill: parent
        anchors.margins: holder.margins
    }

    Timer {
        id: pause
        property int next: 0
        interval: 60
        onTriggered: {
            if (next === 1) {
                holder.grabber.grabInto(holder, Steps.viewFile(holder.prefix, holder.zelbiId, false), function () {
                    holder.showCounts = true
                    pause.next = 2
                    pause.restart()
                })
            } else {
                holder.grabber.grabInto(holder, Steps.viewFile(holder.prefix, holder.zelbiId, true), function () {
                    loader.source = ""
                    holder.finished()
                })
            }
        }
    }
}
