#include "childtestrun.h"
#include "e2emain.h"
#include "e2esession.h"
#include "testwaits.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>
#include <sys/types.h>

// The harness itself, on the real program: a program that is only late, even still for
// longer than any one question used to wait, makes a step slower and never wrong; a late
// answer is never read as the answer to a later question; a program that logs a lost write
// fails the test, unless the test provokes it on purpose.
class TestE2eHarness : public QObject
{
    Q_OBJECT

private slots:
    void heldProgramEndsTheStepGreen_data();
    void heldProgramEndsTheStepGreen();
    void lateReplyIsNeverTakenForAnother();
    void lockedDatabaseInTheLogFailsTheTest();
};

namespace {

// Holds a process still (SIGSTOP) for a given time, then lets it go on (SIGCONT). A thread
// of its own does it, as the test's thread is waiting on the process meanwhile. The length
// of the hold is the fault the test makes, not a wait for something.
class Hold
{
public:
    ~Hold() { release(); }

    void start(qint64 pid, std::chrono::milliseconds length)
    {
        m_pid = pid;
        m_clock.start();
        ::kill(pid_t(pid), SIGSTOP);
        m_thread = std::thread([this, length] {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait_for(lock, length, [this] { return m_released; });
            ::kill(pid_t(m_pid), SIGCONT);
            m_heldMs = m_clock.elapsed();
        });
    }

    // Ends the hold now if it still runs (the test failed early), and waits for the thread.
    void release()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_released = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    // How long the program was held, once it goes on; -1 before.
    qint64 heldMs()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_heldMs;
    }

private:
    qint64 m_pid = 0;
    QElapsedTimer m_clock;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_released = false;
    qint64 m_heldMs = -1;
};

// Longer than any one question to the program used to wait (30 s), well inside a step's limit.
constexpr std::chrono::milliseconds holdLength(35000);

} // namespace

void TestE2eHarness::heldProgramEndsTheStepGreen_data()
{
    QTest::addColumn<bool>("fromConnection");
    // Held from its first moment on the socket: even its first answer is late.
    QTest::newRow("from its socket's opening") << true;
    // Held from its first answer on: the welcome dialog, looked for by the first step, is
    // late, and every step after it is asked while answers to given-up questions still come.
    QTest::newRow("from its first answer") << false;
}

void TestE2eHarness::heldProgramEndsTheStepGreen()
{
    QFETCH(bool, fromConnection);
    E2eSession session(QStringLiteral("held"));
    Hold hold;
    if (fromConnection)
        session.onConnected([&hold](qint64 pid) { hold.start(pid, holdLength); });
    QVERIFY2(session.start(), qPrintable(session.error()));
    if (!fromConnection)
        hold.start(session.programPid(), holdLength);
    QVERIFY2(session.waitForText(QStringLiteral("Welcome to Velkaro")).isValid(), qPrintable(session.error()));
    QVERIFY2(session.createProject(QStringLiteral("Ann"), QStringLiteral("held.bzx")), qPrintable(session.error()));
    QVERIFY2(session.waitForCentral(QStringLiteral("hasFileOpen"), true), qPrintable(session.error()));
    QCOMPARE(session.central(QStringLiteral("currentAuthor")).toString(), QStringLiteral("Ann"));
    hold.release();
    QVERIFY2(hold.heldMs() >= holdLength.count(), qPrintable(QString::number(hold.heldMs())));
}

void TestE2eHarness::lateReplyIsNeverTakenForAnother()
{
    E2eSession session(QStringLiteral("latereply"));
    QVERIFY2(session.startAtWelcome(), qPrintable(session.error()));
    QVERIFY2(session.waitForName(QStringLiteral("authorField")).isValid(), qPrintable(session.error()));

    // A question given up on while the program is still; its answer comes after the next
    // question is asked, and is dropped.
    ::kill(pid_t(session.programPid()), SIGSTOP);
    const QJsonObject givenUp = session.request({{"cmd", "find"}, {"objectName", "openDialogTitle"}}, QDeadlineTimer(0));
    ::kill(pid_t(session.programPid()), SIGCONT);
    QVERIFY2(!givenUp.value("ok").toBool(), "the program answered while held still");
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("dropped the late reply to request \\d+ find")));

    const QJsonArray found = session.request({{"cmd", "find"}, {"objectName", "authorField"}}).value("items").toArray();
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first().toObject().value("objectName").toString(), QStringLiteral("authorField"));
    // Every later question is answered by its own reply too.
    QCOMPARE(session.waitForName(QStringLiteral("newProjectButton")).objectName, QStringLiteral("newProjectButton"));
    QCOMPARE(session.waitForText(QStringLiteral("Welcome to Velkaro")).objectName, QStringLiteral("openDialogTitle"));
}

namespace {

// The project's file locked by another process, as a program writing it would, long
// enough for the program to give up on a read and log "database is locked".
bool provokeLockedDatabase(E2eSession &session, const QString &project)
{
    const QString connection = QStringLiteral("outside writer");
    bool logged = false;
    {
        QSqlDatabase outside = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        outside.setDatabaseName(project);
        // The program may be writing right now; this waits for it.
        outside.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(TestWaits::generousMs));
        QSqlQuery query(outside);
        if (outside.open() && query.exec(QStringLiteral("BEGIN EXCLUSIVE"))) {
            // A new zelbi reads and writes the project.
            if (session.click(session.waitForName(QStringLiteral("newZelbiButton")))) {
                const QDeadlineTimer deadline(TestWaits::generousMs);
                while (!(logged = !session.logProblems().isEmpty()) && !deadline.hasExpired())
                    QThread::msleep(50);
            }
            query.exec(QStringLiteral("COMMIT"));
        }
        outside.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return logged;
}

} // namespace

void TestE2eHarness::lockedDatabaseInTheLogFailsTheTest()
{
    // In a child run of this function: the program logs it, and the test does not say it
    // provokes it; the child must fail for it.
    if (ChildTestRun::isChild("lockedDatabaseInTheLogFailsTheTest")) {
        E2eSession session(QStringLiteral("lockedlog"));
        QVERIFY2(session.startWithNewProject(QStringLiteral("locked.bzx")), qPrintable(session.error()));
        QVERIFY(provokeLockedDatabase(session, session.documents() + QStringLiteral("/locked.bzx")));
        return;
    }
    const QString child = ChildTestRun::run("lockedDatabaseInTheLogFailsTheTest", {}, 4 * TestWaits::generousMs);
    QVERIFY2(child.contains(QStringLiteral("FAIL!")) && child.contains(QStringLiteral("tells of lost work"))
                     && child.contains(QStringLiteral("database is locked")),
             qPrintable(child));
    QVERIFY2(!child.contains(QStringLiteral("tst_e2e_harness.cpp")), "the child failed before its session ended");

    // Here the test says it provokes it: the same log leaves it green.
    E2eSession session(QStringLiteral("allowedlog"));
    QVERIFY2(session.startWithNewProject(QStringLiteral("allowed.bzx")), qPrintable(session.error()));
    QVERIFY(provokeLockedDatabase(session, session.documents() + QStringLiteral("/allowed.bzx")));
    session.allowInLog(QStringLiteral("database is locked"));
    QCOMPARE(session.logProblems(), QStringList());
}

VELKARO_E2E_MAIN(TestE2eHarness)
#include "tst_e2e_harness.moc"
