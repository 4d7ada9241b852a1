#include "benchprofile.h"
#include "benchreport.h"
#include "benchrunner.h"
#include "bzxfile.h"
#include "importbench.h"
#include "openmemoryprobe.h"
#include "qmlbench.h"
#include "recordmetatypes.h"
#include "sharedmodels.h"
#include "uirun.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char *argv[])
{
    // The bench needs no window; the models and the undo manager need an application
    // object with an event loop.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velkaro_bench"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
            "Measures the project store and the undo path on a generated project; prints one JSON line per measurement.\n"
            "The open's peak memory is taken in a fresh process: this program run once more on the written project."));
    parser.addHelpOption();
    const QCommandLineOption profileOption(QStringLiteral("profile"),
                                           QStringLiteral("Project size: %1.").arg(BenchProfile::names().join(", ")),
                                           QStringLiteral("name"), QStringLiteral("small"));
    const QCommandLineOption quickOption(QStringLiteral("quick"),
                                         QStringLiteral("Fewer samples: only checks that every measurement runs."));
    const QCommandLineOption folderOption(QStringLiteral("keep"),
                                          QStringLiteral("Write the projects and exports into this folder and keep them."),
                                          QStringLiteral("folder"));
    const QCommandLineOption verboseOption(QStringLiteral("verbose"), QStringLiteral("Show the store's debug messages."));
    const QCommandLineOption compareOption(
            QStringLiteral("compare"),
            QStringLiteral("Show each measurement of an earlier run's output beside this run's, with the change in percent "
                           "(on standard error)."),
            QStringLiteral("file"));
    const QCommandLineOption uiOption(QStringLiteral("ui-program"),
                                      QStringLiteral("Also run this build of the program on a virtual screen and measure it."),
                                      QStringLiteral("program"));
    const QCommandLineOption onlyUiOption(QStringLiteral("only-ui"),
                                          QStringLiteral("With --ui-program: measure the program alone, not the store."));
    const QCommandLineOption onlyImportsOption(QStringLiteral("only-imports"),
                                               QStringLiteral("Measure the source imports alone."));
    const QCommandLineOption onlyExportsOption(QStringLiteral("only-exports"),
                                               QStringLiteral("Measure the CSV export and the report's data alone."));
    // The child that measures the memory of one open (see OpenMemoryProbe).
    QCommandLineOption openMemoryOption(OpenMemoryProbe::optionName(), QString(), QStringLiteral("project"));
    openMemoryOption.setFlags(QCommandLineOption::HiddenFromHelp);
    // For work on the interface: with --keep, measures only the interface, on the project an
    // earlier run kept in that folder, without generating and measuring the store again.
    QCommandLineOption interfaceOnlyOption(QStringLiteral("interface-only"));
    interfaceOnlyOption.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOptions({profileOption, quickOption, folderOption, verboseOption, compareOption, uiOption, onlyUiOption,
                       onlyImportsOption, onlyExportsOption, openMemoryOption, interfaceOnlyOption});
    parser.process(app);

    QTextStream err(stderr);
    const BenchProfile profile = BenchProfile::named(parser.value(profileOption), parser.isSet(quickOption));
    if (!profile.isValid()) {
        err << "unknown profile " << parser.value(profileOption) << "; one of: " << BenchProfile::names().join(", ")
            << '\n';
        return 2;
    }
    if (parser.isSet(compareOption)) {
        QString error;
        if (!BenchReport::compareWith(parser.value(compareOption), &error)) {
            err << "cannot compare with " << parser.value(compareOption) << ": " << error << '\n';
            return 2;
        }
    }
    if (!parser.isSet(verboseOption))
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));

    registerRecordMetaTypes();
    BZXFile *store = BZXFile::instance();
    SharedModels factory;
    store->initModels(factory);
    if (parser.isSet(openMemoryOption)) {
        BenchRunner runner(store, profile, QString());
        return OpenMemoryProbe::runChild(store, runner, parser.value(openMemoryOption));
    }

    QTemporaryDir temporary;
    QString folder = temporary.path();
    if (parser.isSet(folderOption)) {
        folder = QDir(parser.value(folderOption)).absolutePath();
        if (!QDir().mkpath(folder)) {
            err << "cannot create " << folder << '\n';
            return 2;
        }
    } else if (!temporary.isValid()) {
        err << "cannot create a temporary folder\n";
        return 2;
    }

    if (parser.isSet(interfaceOnlyOption)) {
        if (!parser.isSet(folderOption)) {
            err << "--interface-only needs the folder of an earlier run's --keep\n";
            return 2;
        }
        return QmlBench(store, profile, folder).run() ? 0 : 1;
    }

    if (parser.isSet(onlyImportsOption))
        return ImportBench(store, folder, parser.isSet(quickOption)).run() ? 0 : 1;

    if (parser.isSet(onlyExportsOption) && profile.shapes.isEmpty())
        return BenchRunner(store, profile, folder).runExports() ? 0 : 1;

    bool ok = true;
    // The long profile is about what the program does with its sources; the store's
    // measurements are those of the other profiles.
    if (!profile.shapes.isEmpty()) {
        if (!parser.isSet(uiOption)) {
            err << "the " << profile.name << " profile measures the program: give it with --ui-program\n";
            return 2;
        }
        return UiRun(store, profile, folder, QFileInfo(parser.value(uiOption)).absoluteFilePath()).run() ? 0 : 1;
    }
    if (!parser.isSet(uiOption) || !parser.isSet(onlyUiOption)) {
        BenchRunner runner(store, profile, folder);
        ok = runner.run();
        store->close();
        store->waitForProjectTasks();
        ok = QmlBench(store, profile, folder).run() && ok;
        ok = ImportBench(store, folder, parser.isSet(quickOption)).run() && ok;
    }
    if (parser.isSet(uiOption))
        ok = UiRun(store, profile, folder, QFileInfo(parser.value(uiOption)).absoluteFilePath()).run() && ok;
    return ok ? 0 : 1;
}
