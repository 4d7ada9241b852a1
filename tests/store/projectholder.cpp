// A second program for the tests of one writer per project: opens the project named on
// the command line as the program does, adds the given number of zelbis, says "open" on
// its standard output and keeps the project open until it is ended (killed, for a crash).
// Asked whether to open a project held elsewhere, it opens it read-only. Each line
// "add <count> <first id>" on its standard input adds that many zelbis more and says
// "stored <how many were stored>". "structure <path>", "sources <path>" and "saveas <path>"
// write that copy of the project, "new <path>" creates a project there (closing this one),
// and each says "wrote", or "refused <why>" on one line.
#include "bzxfile.h"
#include "modelfixture.h"
#include "recordmetatypes.h"
#include "sharedmodels.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QSqlDatabase>

#include <cstdio>

#include <unistd.h>

namespace {

int addZelbis(int count, int first)
{
    int stored = 0;
    for (int i = 0; i < count; ++i) {
        Zelbi zelbi = makeZelbi(first + i, -1, QStringLiteral("held %1").arg(i));
        if (BZXFile::saveModel(zelbi, QSqlDatabase()))
            ++stored;
    }
    return stored;
}

} // namespace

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
    const int count = arguments.at(2).toInt();
    if (addZelbis(count, arguments.value(3, QStringLiteral("1000")).toInt()) != count)
        return 3;
    std::printf("open %s\n", store->isReadOnly() ? "read-only" : "writable");
    std::fflush(stdout);
    // One line: "wrote", or why not.
    const auto say = [](bool wrote, QString why) {
        why.replace(QLatin1Char('\n'), QLatin1Char(' '));
        std::printf("%s\n", wrote ? "wrote" : qPrintable(QStringLiteral("refused ") + why));
    };
    QByteArray input;
    QSocketNotifier commands(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&commands, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            commands.setEnabled(false);
            return;
        }
        input.append(buffer, int(got));
        while (input.contains('\n')) {
            const int end = input.indexOf('\n');
            const QList<QByteArray> words = input.left(end).split(' ');
            input.remove(0, end + 1);
            const QString target = QString::fromLocal8Bit(words.mid(1).join(' '));
            if (words.value(0) == "add") {
                std::printf("stored %d\n", addZelbis(words.value(1).toInt(), words.value(2).toInt()));
            } else if (words.value(0) == "new") {
                const bool made = store->openFile(target, true, QString(), false);
                say(made, store->getLastOpenError());
            } else if (words.value(0) == "structure" || words.value(0) == "sources" || words.value(0) == "saveas") {
                const bool wrote = words.value(0) == "structure" ? store->exportBZXStructure(target)
                                 : words.value(0) == "sources"   ? store->exportBZXSources(target)
                                                                 : store->saveAs(target);
                say(wrote, store->getLastWriteError());
            }
            std::fflush(stdout);
        }
    });
    return app.exec();
}
