#include "e2esession.h"
#include "programrun.h"
#include "testwaits.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/types.h>

// However an end-to-end test ends (its function's time-out, a failed check, a signal from
// the test runner), the program it started and the program's virtual screen end with it.
// Each case runs a test of its own in a child process, which starts a session, says which
// processes it started, and then ends the way the case says.
class TestE2eTeardown : public QObject
{
    Q_OBJECT

private slots:
    void endedTestLeavesNothingRunning_data();
    void endedTestLeavesNothingRunning();
};

// The test the child runs: "fail" fails a check once the program runs, "hang" waits for
// what never comes, as a test stuck on the program does.
class HeldSession : public QObject
{
    Q_OBJECT

public:
    explicit HeldSession(const QString &how) : m_how(how) {}

private slots:
    void run()
    {
        E2eSession session(QStringLiteral("held"));
        QVERIFY2(session.start(), qPrintable(session.error()));
        std::printf("held program %lld display %lld\n", session.programPid(), session.displayPid());
        std::fflush(stdout);
        QVERIFY2(m_how != QLatin1String("fail"), "a check fails while the program runs");
        QTRY_VERIFY_WITH_TIMEOUT(false, 30 * 60 * 1000);
    }

private:
    QString m_how;
};

namespace {

// Gone, or dead and waiting only to be reaped by whoever inherited it.
bool isGone(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const int nameEnd = line.lastIndexOf(')');
    return nameEnd < 0 || line.mid(nameEnd + 2, 1) == "Z";
}

// Ends what a failed case left running, so that the test never leaves it behind itself.
struct LeftRunning {
    QList<qint64> pids;
    ~LeftRunning()
    {
        for (qint64 pid : qAsConst(pids)) {
            if (!isGone(pid))
                ::kill(pid_t(pid), SIGKILL);
        }
    }
};

} // namespace

void TestE2eTeardown::endedTestLeavesNothingRunning_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("signal");
    QTest::addColumn<QByteArray>("functionTimeoutMs");
    QTest::newRow("function time-out") << QStringLiteral("hang") << 0 << QByteArray("30000");
    QTest::newRow("failed check") << QStringLiteral("fail") << 0 << QByteArray();
    QTest::newRow("SIGTERM") << QStringLiteral("hang") << int(SIGTERM) << QByteArray();
    QTest::newRow("SIGINT") << QStringLiteral("hang") << int(SIGINT) << QByteArray();
    QTest::newRow("SIGKILL") << QStringLiteral("hang") << int(SIGKILL) << QByteArray();
}

void TestE2eTeardown::endedTestLeavesNothingRunning()
{
    QFETCH(QString, how);
    QFETCH(int, signal);
    QFETCH(QByteArray, functionTimeoutMs);

    QProcess held;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The held session fails on purpose: what it keeps is no failure of the suite's.
    const QTemporaryDir artifacts;
    QVERIFY(artifacts.isValid());
    environment.insert(QStringLiteral("VELKARO_E2E_ARTIFACTS"), artifacts.path());
    environment.remove(QStringLiteral("QTEST_FUNCTION_TIMEOUT"));
    if (!functionTimeoutMs.isEmpty())
        environment.insert(QStringLiteral("QTEST_FUNCTION_TIMEOUT"), QString::fromLatin1(functionTimeoutMs));
    held.setProcessEnvironment(environment);
    held.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    held.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--held-session"), how});
    QVERIFY2(held.waitForStarted(TestWaits::generousMs), qPrintable(held.errorString()));

    static const QRegularExpression started(QStringLiteral("held program (\\d+) display (\\d+)"));
    QByteArray output;
    QRegularExpressionMatch match;
    QTRY_VERIFY_WITH_TIMEOUT((output += held.readAllStandardOutput(), match = started.match(QString::fromUtf8(output)),
                              match.hasMatch() || held.state() == QProcess::NotRunning),
                             2 * TestWaits::generousMs);
    QVERIFY2(match.hasMatch(), output.constData());
    LeftRunning left{{match.captured(1).toLongLong(), match.captured(2).toLongLong()}};
    QVERIFY(left.pids.at(0) > 0 && left.pids.at(1) > 0);

    if (signal != 0)
        ::kill(pid_t(held.processId()), signal);
    QVERIFY2(held.waitForFinished(2 * TestWaits::generousMs), "the held test did not end");
    if (signal == 0)
        QVERIFY2(held.exitStatus() == QProcess::CrashExit || held.exitCode() != 0, output.constData());
    // A failed check keeps the program's log, where it was told to.
    if (how == QLatin1String("fail"))
        QVERIFY(QFileInfo::exists(artifacts.filePath(QStringLiteral("held/run/velkaro.log"))));

    QTRY_VERIFY2_WITH_TIMEOUT(isGone(left.pids.at(0)), "the program still runs", TestWaits::generousMs);
    QTRY_VERIFY2_WITH_TIMEOUT(isGone(left.pids.at(1)), "the virtual screen still runs", TestWaits::generousMs);
}

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (!ProgramRun::virtualScreenAvailable()) {
        std::fprintf(stderr, "SKIP: Xvfb not found; install the Debian package xvfb\n");
        return 77;
    }
    if (argc > 2 && std::strcmp(argv[1], "--held-session") == 0) {
        HeldSession held(QString::fromLocal8Bit(argv[2]));
        char *arguments[] = {argv[0], nullptr};
        return QTest::qExec(&held, 1, arguments);
    }
    TestE2eTeardown test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_e2e_teardown.moc"
