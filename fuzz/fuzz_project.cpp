// Opening any file as a project: it opens or is refused, and never crashes.
#include "bzxfile.h"
#include "fuzzsupport.h"

#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialize(argc, argv);
    // A file marked as open in another window asks the user; here the answer is "open it".
    BZXFile *store = BZXFile::instance();
    QObject::connect(store, &BZXFile::awaitingOpenConfirmationChanged, store, [store] {
        if (!store->awaitingOpenConfirmation())
            return;
        QMetaObject::invokeMethod(
                store, [store] { store->confirmOpenAlreadyOpenedFile(true); }, Qt::QueuedConnection);
    });
    // A new project as the program writes it: opened once before the runs, and the first
    // input when the script asks for one.
    const QString project = FuzzSupport::path(QStringLiteral("new.bzx"));
    if (store->openFile(project, true, QString(), false)) {
        store->close();
        store->waitForProjectTasks();
    }
    const QString seeds = qEnvironmentVariable("VELKARO_FUZZ_SEED_DIR");
    if (!seeds.isEmpty())
        QFile::copy(project, QDir(seeds).filePath(QStringLiteral("new.bzx")));
    QFile file(project);
    FuzzSupport::warmUp(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(), LLVMFuzzerTestOneInput);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString project = FuzzSupport::writeFile(QStringLiteral("input.bzx"),
                                                   QByteArray(reinterpret_cast<const char *>(data), int(size)));
    BZXFile *store = BZXFile::instance();
    if (store->openFile(project, false, QString(), false)) {
        store->sourceIds();
        store->close();
    }
    store->waitForProjectTasks();
    return 0;
}
