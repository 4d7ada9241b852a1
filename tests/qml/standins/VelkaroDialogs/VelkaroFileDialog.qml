import QtQuick 2.12

// A file dialog that a test answers: acceptWith(url) or acceptWith([url, ...]), or reject().
StandInBase {
    standInKind: "file"

    property url folder
    property var nameFilters: []
    property string selectedNameFilter
    property bool selectExisting: true
    property bool selectFolder: false
    property bool selectMultiple: false
    property bool sidebarVisible: true
    property string defaultSuffix
    property url fileUrl
    property var fileUrls: []
    property var shortcuts: ({})

    function acceptWith(answer) {
        var urls = Array.isArray(answer) ? answer : [answer]
        fileUrls = urls
        fileUrl = urls.length > 0 ? urls[0] : ""
        visible = false
        accepted()
    }
}
