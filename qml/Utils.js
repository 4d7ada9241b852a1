.pragma library

// Shared, stateless helpers of the user interface.

function isWindows() {
    return Qt.platform.os === "windows"
}

// The local path of a file URL, percent escapes decoded, so that names with "%", "#", "?"
// or blanks come out as the user typed them. Text that is not a file URL is returned as is.
function filePathFromUrl(url) {
    var text = String(url)
    var prefix = isWindows() ? "file:///" : "file://"
    if (text.indexOf(prefix) === 0)
        text = text.substring(prefix.length)
    else if (isWindows() && text.indexOf("file://") === 0)
        text = text.substring("file://".length)
    else
        return text
    try {
        return decodeURIComponent(text)
    } catch (malformed) {
        // A stray "%" that does not start an escape: the text was never encoded.
        return text
    }
}

// A file URL for a local path, every character that would end or change the path
// ("%", "#", "?", blanks and the like) percent-encoded. A URL is returned unchanged.
function resolveUrlFromPath(path) {
    var text = String(path)
    if (text.indexOf("file:") === 0)
        return text
    var encoded = text.split("/").map(function (segment) {
        return encodeURIComponent(segment).replace(/%3A/g, ":")
    }).join("/")
    if (isWindows() && text.charAt(1) === ":")
        return "file:///" + encoded
    return "file://" + encoded
}

// The text after the last separator; without its extension when extension is false.
function getFileName(path, extension) {
    var text = String(path)
    var name = text.substring(Math.max(text.lastIndexOf("/"), text.lastIndexOf("\\")) + 1)
    if (extension)
        return name
    var dot = name.lastIndexOf(".")
    return dot > 0 ? name.substring(0, dot) : name
}

function iconSource(name, pressed) {
    return "qrc:///qml/images/%1%2.png".arg(name).arg(pressed ? "_pressed" : "")
}

function stringIfEmpty(text, alternative) {
    return (text === undefined || text === null || text === "") ? alternative : text
}

// Arrays and the list values that C++ hands to QML (which have a length but are not
// JavaScript arrays); anything else counts as no list.
function isList(list) {
    return Array.isArray(list) || (list !== null && typeof list === "object" && typeof list.length === "number")
}

function filter(list, predicate) {
    return isList(list) ? Array.prototype.filter.call(list, predicate) : []
}

function map(list, transform) {
    return isList(list) ? Array.prototype.map.call(list, transform) : []
}

// A stable sort by key: equal keys keep their order, a missing key sorts last.
function sortBy(list, key) {
    if (!isList(list))
        return []
    var decorated = Array.prototype.map.call(list, function (item, index) {
        return { item: item, key: key(item), index: index }
    })
    decorated.sort(function (a, b) {
        var aMissing = a.key === undefined || a.key === null
        var bMissing = b.key === undefined || b.key === null
        if (aMissing !== bMissing)
            return aMissing ? 1 : -1
        if (!aMissing && a.key < b.key)
            return -1
        if (!aMissing && a.key > b.key)
            return 1
        return a.index - b.index
    })
    return decorated.map(function (entry) { return entry.item })
}

// Moves one element within the list and returns the list. Negative indexes count from the
// end; a target beyond the end pads the list with undefined. An index of no element
// leaves the list as it was.
function moveInArray(list, from, to) {
    var length = list.length
    if (from < 0)
        from += length
    if (to < 0)
        to += length
    if (from < 0 || from >= length || to < 0)
        return list
    while (list.length <= to)
        list.push(undefined)
    list.splice(to, 0, list.splice(from, 1)[0])
    return list
}
