// Projects the source column's tests build for themselves, through the program's own
// paths: a new project file in the fixture's folder and sources added by the undo manager.

var made = 0

// Opens a new project with the given sources ({title, author}); their ids in order. The
// sources are added once the project's source list has loaded, as a user would.
function open(manager, freeFlow, sources, test) {
    made += 1
    var path = fixture.folder + "/sources-" + made + "-" + Date.now() + ".bzx"
    var opened = false
    var listener = function () { opened = true }
    bzxFile.fileOpened.connect(listener)
    var ok = manager.openNewFile(path, "", freeFlow)
    if (ok)
        test.tryVerify(function () { return opened }, generousWait)
    bzxFile.fileOpened.disconnect(listener)
    if (!ok)
        return null
    test.wait(50)
    var ids = []
    for (var i = 0; i < sources.length; ++i)
        ids.push(addSource(sources[i].title, sources[i].author))
    return ids
}

function addSource(title, author) {
    var source = instantiator.source()
    source.title = title
    source.author = author === undefined ? "" : author
    source.icon = "md_generic"
    var before = bzxFile.sourceIds()
    undoManager.addSource(source)
    var after = bzxFile.sourceIds()
    for (var i = 0; i < after.length; ++i) {
        if (before.indexOf(after[i]) < 0)
            return after[i]
    }
    return -1
}

function titled(titles) {
    return titles.map(function (title) { return { title: title, author: "Ann" } })
}
