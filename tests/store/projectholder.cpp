// A second program for the tests of one writer per project: opens the project named on
// the command line as the program does, adds the given number of zelbis, says "open" on
// its standard output and keeps the project open until it is ended (killed, for a crash).
// Asked whether to open a project held elsewhere, it opens it read-only.
#include "bzxfile.h"
#include "modelfixture.h"
#include "recordmetatypes.h"
#include "sharedmodels.h"

#include <QCoreApplication>
#include <QSqlDatabase>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 3)
        return 2;
    registerRecordMetaTypes();
    BZXFile *store = BZXFile::instance();
    SharedModels factory;
    store->initModels(factory);
    QObject::connect(store, &BZXFile::awaitingOpenConfirmationChanged, store, [store] {
        if (store->awaitingOpenConfirmation())
            QMetaObject::invokeMethod(store, [store] { store->confirmOpenAlreadyOpenedFile(true); }, Qt::QueuedConnection);
    });
    if (!store->openFile(arguments.at(1), false, QString(), false)) {
        std::printf("refused %s\n", qPrintable(store->getLastOpenError()));
        return 1;
    }
    const int first = arguments.value(3, QStringLiteral("1000")).toInt();
    for (int i = 0; i < arguments.at(2).toInt(); ++i) {
        Zelbi zelbi = makeZelbi(first + i, -1, QStringLiteral("held %1").arg(i));
        if (!BZXFile::saveModel(zelbi, QSqlDatabase()))
            return 3;
    }
    std::printf("open %s\n", store->isReadOnly() ? "read-only" : "writable");
    std::fflush(stdout);
    return app.exec();
}
