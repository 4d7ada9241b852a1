// The REFI-QDA import on any project document, into a new empty project each time.
#include "bzxfile.h"
#include "fuzzsupport.h"
#include "qdpximporter.h"

#include <QFile>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialize(argc, argv);
    FuzzSupport::warmUp(QByteArrayLiteral("<Project xmlns=\"urn:QDA-XML:project:1.0\" name=\"p\"><CodeBook><Codes><Code guid=\"c1c1c1c1-0000-4000-8000-000000000001\" name=\"c\" isCodable=\"true\"/></Codes></CodeBook></Project>"), LLVMFuzzerTestOneInput);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray document(reinterpret_cast<const char *>(data), int(size));
    const QString archive = FuzzSupport::writeZip(
            QStringLiteral("input.qdpx"),
            {{QStringLiteral("project.qde"), document},
             {QStringLiteral("sources/b4a3c8f0-0000-4000-8000-000000000001.txt"), QByteArray("Some source text.\n")}});
    // A copy of an empty project made once: making a new one each time costs most of a run.
    static const QString empty = [] {
        const QString path = FuzzSupport::path(QStringLiteral("empty.bzx"));
        BZXFile *store = BZXFile::instance();
        if (store->openFile(path, true, QString(), false)) {
            store->close();
            store->waitForProjectTasks();
        }
        return path;
    }();
    const QString project = FuzzSupport::path(QStringLiteral("import.bzx"));
    QFile::remove(project);
    QFile::copy(empty, project);
    BZXFile *store = BZXFile::instance();
    if (store->openFile(project, false, QString(), false)) {
        QDPXImporter importer(store, QStringLiteral("fuzz"), 1000, 800);
        importer.importFromFile(archive);
        store->close();
        store->waitForProjectTasks();
    }
    return 0;
}
