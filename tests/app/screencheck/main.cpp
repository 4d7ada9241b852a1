// The screenshot check of the real program: run under a virtual X server (xvfb-run), it
// starts the program and watches the whole screen until it shows, in turn, the splash
// centred on the screen and then the main window of at least 980 x 680 with the canvas
// colour showing through the dialogs' backdrop and the opening dialog's welcome panel on
// it. Each has a generous limit, so a busy machine only makes the check slower; how long
// each took is reported (start-up speed itself is measured by the benchmark). The pictures
// that passed, or the last ones grabbed, go into the given folder.
//
// A build without the user interface (no ":/qml/main.qml" in the bundle this tool is
// linked with, the same the program has) cannot show anything: then the check asks
// only that the program ends at once, with a failure code and the reason logged.

#include "screenjudge.h"
#include "screenwatch.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTextStream>

namespace {
// Far above what a quiet machine needs (about 2 s and 3 s): only a program that never
// shows them runs into these.
const qint64 splashLimitMs = 60000;
const qint64 mainWindowLimitMs = 120000;
// The same for a build without the user interface, which ends at once.
const int endLimitMs = 60000;

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

QImage grabScreen()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->grabWindow(0).toImage() : QImage();
}

bool report(bool passed, const QString &text)
{
    out() << (passed ? "ok:     " : "FAILED: ") << text << Qt::endl;
    return passed;
}

QString seconds(qint64 milliseconds)
{
    return QString::number(milliseconds / 1000.0, 'f', 1) + QStringLiteral(" s");
}

// Both verdicts on one picture: the main window behind the backdrop, and the welcome panel.
ScreenJudge::Verdict openingScreen(const QImage &screen)
{
    const ScreenJudge::Verdict window = ScreenJudge::mainWindowBehindBackdrop(screen);
    const ScreenJudge::Verdict welcome = ScreenJudge::welcomePanelShown(screen);
    return {window.passed && welcome.passed, window.detail + QStringLiteral("; ") + welcome.detail};
}
} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Screenshot check of the Velkaro program"));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("program"), QStringLiteral("The program to start."));
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("Where the pictures and the log go."));
    parser.process(app);
    if (parser.positionalArguments().size() != 2)
        parser.showHelp(2);
    const QString programPath = parser.positionalArguments().at(0);
    const QDir folder(parser.positionalArguments().at(1));
    if (!folder.mkpath(QStringLiteral(".")))
        return report(false, QStringLiteral("cannot make %1").arg(folder.path())) ? 0 : 1;

    QProcess program;
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.setStandardOutputFile(folder.filePath(QStringLiteral("program.log")));
    QElapsedTimer clock;
    clock.start();
    program.start(programPath, QStringList());
    if (!program.waitForStarted())
        return report(false, QStringLiteral("%1 does not start").arg(programPath)) ? 0 : 1;

    const bool hasInterface = QFile::exists(QStringLiteral(":/qml/main.qml"));
    ScreenWatch::Sighting splash, opening;
    if (hasInterface) {
        const ScreenWatch::Source screen{grabScreen, [&clock] { return clock.elapsed(); },
                                         [&program](int milliseconds) {
                                             return !program.waitForFinished(milliseconds);
                                         }};
        splash = ScreenWatch::waitFor(screen, ScreenJudge::splashCentred, splashLimitMs);
        splash.picture.save(folder.filePath(QStringLiteral("splash.png")));
        if (splash.seen) {
            opening = ScreenWatch::waitFor(screen, openingScreen, mainWindowLimitMs);
            opening.picture.save(folder.filePath(QStringLiteral("main-window.png")));
        }
    } else {
        program.waitForFinished(endLimitMs);
    }
    const bool stillRunning = program.state() == QProcess::Running;
    if (stillRunning) {
        program.terminate();
        if (!program.waitForFinished(5000))
            program.kill();
        program.waitForFinished();
    }
    out() << "Pictures and the program's log are in " << folder.absolutePath() << Qt::endl;

    QFile log(folder.filePath(QStringLiteral("program.log")));
    log.open(QIODevice::ReadOnly);
    const QString logged = QString::fromUtf8(log.readAll());

    bool passed = true;
    if (!hasInterface) {
        out() << "This build has no user interface yet: only its absence is checked." << Qt::endl;
        passed &= report(!stillRunning && program.exitStatus() == QProcess::NormalExit && program.exitCode() != 0,
                         QStringLiteral("the program ends with a failure code (%1)").arg(program.exitCode()));
        passed &= report(logged.contains(QStringLiteral("could not be loaded")),
                         QStringLiteral("the program logs why it ends"));
        return passed ? 0 : 1;
    }

    passed &= report(stillRunning, QStringLiteral("the program runs until the opening screen is checked"));
    passed &= report(splash.seen, (splash.seen ? QStringLiteral("the splash after %1: ")
                                               : QStringLiteral("no centred splash within %1: "))
                                          .arg(seconds(splash.seen ? splash.at : splashLimitMs))
                                          + splash.verdict.detail);
    if (splash.seen) {
        passed &= report(opening.seen,
                         (opening.seen ? QStringLiteral("the main window with the opening dialog after %1: ")
                                       : QStringLiteral("no main window with the opening dialog within %1: "))
                                         .arg(seconds(opening.seen ? opening.at : mainWindowLimitMs))
                                 + opening.verdict.detail);
    }
    return passed ? 0 : 1;
}
