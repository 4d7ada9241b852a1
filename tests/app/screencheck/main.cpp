// The screenshot check of the real program: run under a virtual X server (xvfb-run), it
// starts the program, grabs the whole screen at 1 s and at 4 s into the given folder and
// judges the pictures: at 1 s the splash centred on the screen, at 4 s the main window
// of at least 980 x 680 with the canvas colour showing through the dialogs' backdrop and
// the opening dialog's welcome panel on it.
//
// A build without the user interface (no ":/qml/main.qml" in the bundle this tool is
// linked with, the same the program has) cannot show anything: then the check asks
// only that the program ends at once, with a failure code and the reason logged.

#include "screenjudge.h"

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

// Lets the program run until the given time since its start, or until it ends.
void runUntil(QProcess &program, const QElapsedTimer &clock, int milliseconds)
{
    const int left = milliseconds - int(clock.elapsed());
    if (left > 0)
        program.waitForFinished(left);
}

bool report(bool passed, const QString &text)
{
    out() << (passed ? "ok:     " : "FAILED: ") << text << Qt::endl;
    return passed;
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

    runUntil(program, clock, 1000);
    const bool runningAt1s = program.state() == QProcess::Running;
    const QImage at1s = grabScreen();
    runUntil(program, clock, 4000);
    const bool runningAt4s = program.state() == QProcess::Running;
    const QImage at4s = grabScreen();
    at1s.save(folder.filePath(QStringLiteral("at-1s.png")));
    at4s.save(folder.filePath(QStringLiteral("at-4s.png")));
    if (runningAt4s) {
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
    if (!QFile::exists(QStringLiteral(":/qml/main.qml"))) {
        out() << "This build has no user interface yet: only its absence is checked." << Qt::endl;
        passed &= report(!runningAt4s && program.exitStatus() == QProcess::NormalExit && program.exitCode() != 0,
                         QStringLiteral("the program ends with a failure code (%1)").arg(program.exitCode()));
        passed &= report(logged.contains(QStringLiteral("could not be loaded")),
                         QStringLiteral("the program logs why it ends"));
        return passed ? 0 : 1;
    }

    passed &= report(runningAt1s && runningAt4s, QStringLiteral("the program runs for 4 s"));
    const ScreenJudge::Verdict splash = ScreenJudge::splashCentred(at1s);
    passed &= report(splash.passed, QStringLiteral("at 1 s: ") + splash.detail);
    const ScreenJudge::Verdict window = ScreenJudge::mainWindowBehindBackdrop(at4s);
    passed &= report(window.passed, QStringLiteral("at 4 s: ") + window.detail);
    const ScreenJudge::Verdict welcome = ScreenJudge::welcomePanelShown(at4s);
    passed &= report(welcome.passed, QStringLiteral("at 4 s: ") + welcome.detail);
    return passed ? 0 : 1;
}
