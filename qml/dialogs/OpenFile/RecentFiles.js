.pragma library

// The per-user list of recent projects: JSON text of [{name, path}], newest first. The
// text comes from the settings store, where anything may have been written, so every
// reader goes through parse() and gets a clean list.

var maxRecentFiles = 10

function isEntry(entry) {
    return entry !== null && typeof entry === "object"
            && typeof entry.name === "string" && entry.name !== ""
            && typeof entry.path === "string" && entry.path !== ""
}

// The valid entries of the stored text; text that is not a JSON array gives no entries.
function parse(text) {
    var list
    try {
        list = JSON.parse(text)
    } catch (notJson) {
        return []
    }
    if (!Array.isArray(list))
        return []
    return list.filter(isEntry).map(function (entry) {
        return { name: entry.name, path: entry.path }
    })
}

// The name shown for a path: what follows its last separator.
function nameOf(path) {
    var slash = path.lastIndexOf("/")
    return path.substring(slash >= 0 ? slash + 1 : path.lastIndexOf("\\") + 1)
}

// The list after a successful open of path: that path first, once, and at most
// maxRecentFiles entries.
function added(list, path) {
    var rest = list.filter(function (entry) { return entry.path !== path })
    return [{ name: nameOf(path), path: path }].concat(rest.slice(0, maxRecentFiles - 1))
}

// Puts the path first in the list stored per user, read afresh from the settings store:
// for the windows other than the open dialog (saving as), whose own copy of the list may
// be older. The settings object writes its change when it goes.
function remember(path, parent) {
    if (typeof path !== "string" || path === "")
        return
    var store = Qt.createQmlObject("import Qt.labs.settings 1.0; Settings { property string recentFiles }",
                                   parent, "RecentFilesStore")
    store.recentFiles = JSON.stringify(added(parse(store.recentFiles), path))
    store.destroy()
}

// The list without the entry; the project file itself is not touched.
function removed(list, name, path) {
    return list.filter(function (entry) { return entry.name !== name || entry.path !== path })
}

// What the list shows: the file the desktop handed over (when there is one) first, then
// the recent projects.
function shownEntries(list, userInvokedFile) {
    var shown = list.map(function (entry) {
        return { name: entry.name, path: entry.path, userInvoked: false }
    })
    if (typeof userInvokedFile === "string" && userInvokedFile !== "")
        shown.unshift({ name: "User Invoked File", path: userInvokedFile, userInvoked: true })
    return shown
}
