import QtQuick 2.12
import QtTest 1.2
import "qrc:///qml/Utils.js" as Utils

TestCase {
    name: "Utils"

    // A url property holds what Qt makes of the text, as a file dialog hands it over.
    property url probe

    function test_filePathFromUrl_data() {
        return [
            { tag: "plain", url: "file:///home/ann/project.bzx", path: "/home/ann/project.bzx" },
            { tag: "blank as Qt shows it", url: "file:///home/ann/my project.bzx", path: "/home/ann/my project.bzx" },
            { tag: "blank escaped", url: "file:///home/ann/my%20project.bzx", path: "/home/ann/my project.bzx" },
            { tag: "percent", url: "file:///tmp/100%25.bzx", path: "/tmp/100%.bzx" },
            { tag: "hash and question mark", url: "file:///tmp/a%23b%3Fc.bzx", path: "/tmp/a#b?c.bzx" },
            { tag: "non-ASCII", url: "file:///tmp/%C3%BCber.bzx", path: "/tmp/über.bzx" },
            { tag: "stray percent", url: "file:///tmp/50%off.bzx", path: "/tmp/50%off.bzx" },
            { tag: "not a file URL", url: "/tmp/plain path.bzx", path: "/tmp/plain path.bzx" }
        ]
    }

    function test_filePathFromUrl(data) {
        compare(Utils.filePathFromUrl(data.url), data.path)
    }

    function test_resolveUrlFromPath_data() {
        return [
            { tag: "plain", path: "/home/ann/project.bzx", url: "file:///home/ann/project.bzx" },
            { tag: "blank", path: "/home/ann/my project.bzx", url: "file:///home/ann/my%20project.bzx" },
            { tag: "percent", path: "/tmp/100%.bzx", url: "file:///tmp/100%25.bzx" },
            { tag: "hash", path: "/tmp/a#b.bzx", url: "file:///tmp/a%23b.bzx" },
            { tag: "question mark", path: "/tmp/why?.bzx", url: "file:///tmp/why%3F.bzx" },
            { tag: "colon kept", path: "/tmp/a:b.bzx", url: "file:///tmp/a:b.bzx" },
            { tag: "already a URL", path: "file:///tmp/x.bzx", url: "file:///tmp/x.bzx" }
        ]
    }

    function test_resolveUrlFromPath(data) {
        compare(Utils.resolveUrlFromPath(data.path), data.url)
    }

    function test_roundTrip_data() {
        return [
            { tag: "percent", path: "/tmp/100% sure.bzx" },
            { tag: "hash", path: "/tmp/#1 project.bzx" },
            { tag: "question mark", path: "/tmp/why?/project.bzx" },
            { tag: "blanks", path: "/tmp/a  b /c d.bzx" },
            { tag: "escape lookalike", path: "/tmp/%20 and %zz.bzx" },
            { tag: "non-ASCII", path: "/tmp/Überblick – ñ.bzx" }
        ]
    }

    // Through the Utils pair, and through Qt's own URL handling in between: the names
    // must survive both ways.
    function test_roundTrip(data) {
        var url = Utils.resolveUrlFromPath(data.path)
        compare(Utils.filePathFromUrl(url), data.path)
        probe = url
        compare(Utils.filePathFromUrl(probe), data.path)
    }

    function test_getFileName_data() {
        return [
            { tag: "with extension", path: "/home/ann/project.bzx", extension: true, name: "project.bzx" },
            { tag: "without extension", path: "/home/ann/project.bzx", extension: false, name: "project" },
            { tag: "last dot only", path: "/tmp/a.b.bzx", extension: false, name: "a.b" },
            { tag: "no folder", path: "project.bzx", extension: true, name: "project.bzx" },
            { tag: "no extension", path: "/tmp/README", extension: false, name: "README" },
            { tag: "hidden file", path: "/tmp/.hidden", extension: false, name: ".hidden" }
        ]
    }

    function test_getFileName(data) {
        compare(Utils.getFileName(data.path, data.extension), data.name)
    }

    function test_iconSource() {
        compare(Utils.iconSource("home", false), "qrc:///qml/images/home.png")
        compare(Utils.iconSource("home", true), "qrc:///qml/images/home_pressed.png")
    }

    function test_stringIfEmpty_data() {
        return [
            { tag: "text", text: "a", result: "a" },
            { tag: "empty", text: "", result: "b" },
            { tag: "undefined", text: undefined, result: "b" },
            { tag: "null", text: null, result: "b" }
        ]
    }

    function test_stringIfEmpty(data) {
        compare(Utils.stringIfEmpty(data.text, "b"), data.result)
    }

    function test_filterAndMap() {
        compare(Utils.filter([1, 2, 3, 4], function (x) { return x % 2 === 0 }), [2, 4])
        compare(Utils.map([1, 2], function (x) { return x * 10 }), [10, 20])
        compare(Utils.filter(undefined, function () { return true }), [])
        compare(Utils.map("abc", function (x) { return x }), [])
        compare(Utils.map({ a: 1 }, function (x) { return x }), [])
    }

    function test_sortBy() {
        var rows = [{ n: "b", k: 2 }, { n: "a", k: 1 }, { n: "x" }, { n: "c", k: 2 }, { n: "d", k: 1 }]
        var sorted = Utils.sortBy(rows, function (row) { return row.k })
        compare(sorted.map(function (row) { return row.n }), ["a", "d", "b", "c", "x"])
        compare(Utils.sortBy(null, function (row) { return row }), [])
    }

    function test_moveInArray_data() {
        return [
            { tag: "forward", list: ["a", "b", "c"], from: 0, to: 2, result: ["b", "c", "a"] },
            { tag: "backward", list: ["a", "b", "c"], from: 2, to: 0, result: ["c", "a", "b"] },
            { tag: "beyond the end pads", list: ["a", "b", "c"], from: 0, to: 4,
              result: ["b", "c", undefined, undefined, "a"] },
            { tag: "negative from", list: ["a", "b", "c"], from: -1, to: 0, result: ["c", "a", "b"] },
            { tag: "negative to", list: ["a", "b", "c"], from: 0, to: -1, result: ["b", "c", "a"] },
            { tag: "no such element", list: ["a", "b"], from: 5, to: 0, result: ["a", "b"] }
        ]
    }

    function test_moveInArray(data) {
        var result = Utils.moveInArray(data.list.slice(), data.from, data.to)
        compare(result.length, data.result.length)
        for (var i = 0; i < result.length; ++i)
            compare(result[i], data.result[i], "element " + i)
    }
}
