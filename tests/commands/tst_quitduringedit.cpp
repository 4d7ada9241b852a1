// The application asked to quit while the GUI thread waits for an edit's worker, as when
// the user closes the window right after starting an edit. Qt then ends every event loop
// of the thread and makes each new one return at once; the worker, held inside its step,
// still needs the GUI thread to take its model changes. The wait must end with the edit
// committed whole, the GUI thread must not spin meanwhile, and the application's own event
// loop must return.

#include "bzxfile.h"
#include "group.h"
#include "modelfixture.h"
#include "programexit.h"
#include "projectconnections.h"
#include "source.h"
#include "spanprojectfixture.h"
#include "testwaits.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <ctime>
#include <functional>

namespace {

// How the quit comes.
enum class Quit {
    // The last window closed: the program's own request.
    ByTheWindow,
    // Qt's quit, as QML's Qt.quit() gives it.
    ByQt,
};

// What the GUI thread does once the quit has come, while the worker is held.
enum class Then {
    Nothing,
    // Writes a record, which waits its turn behind the worker.
    WritesARecord,
    // Asks for another edit, queued behind the held one.
    AsksForAnotherEdit,
};

qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// How long the worker stays inside its step once the quit has been handled: long enough
// for a spinning wait to show in the GUI thread's processor time.
constexpr int heldAfterQuitMs = 1000;

} // namespace

Q_DECLARE_METATYPE(Quit)
Q_DECLARE_METATYPE(Then)

class TestQuitDuringEdit : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { ProgramExit::reset(); }
    void quitWhileWaitingForAnEdit_data();
    void quitWhileWaitingForAnEdit();
    void quitWhileWaitingForAnUndo();
};

void TestQuitDuringEdit::quitWhileWaitingForAnEdit_data()
{
    QTest::addColumn<Quit>("quit");
    QTest::addColumn<Then>("then");
    QTest::newRow("window closed") << Quit::ByTheWindow << Then::Nothing;
    QTest::newRow("Qt's quit") << Quit::ByQt << Then::Nothing;
    QTest::newRow("window closed, then a record written") << Quit::ByTheWindow << Then::WritesARecord;
    QTest::newRow("Qt's quit, then a record written") << Quit::ByQt << Then::WritesARecord;
    QTest::newRow("window closed, another edit queued") << Quit::ByTheWindow << Then::AsksForAnotherEdit;
}

void TestQuitDuringEdit::quitWhileWaitingForAnEdit()
{
    QFETCH(Quit, quit);
    QFETCH(Then, then);
    SpanProjectFixture project;
    QVERIFY(project.isReady());
    BZXFile *store = BZXFile::instance();
    UndoManager *manager = project.manager();
    const int sourceId = SpanProjectFixture::unusedSourceId();
    const int secondSourceId = SpanProjectFixture::unusedSourceId();

    // Held once its transaction is open and before its first change, so that every model
    // change of the step has to pass the GUI thread after the quit.
    QSemaphore quitHandled;
    bool recordWritten = false;
    // Only the first step is held; the queued edit runs at once.
    QAtomicInt held = 0;
    manager->setStepHold([&] {
        if (!held.testAndSetOrdered(0, 1))
            return;
        QMetaObject::invokeMethod(
                qApp,
                [&] {
                    if (quit == Quit::ByTheWindow)
                        ProgramExit::request();
                    else
                        QCoreApplication::quit();
                    quitHandled.release();
                    if (then == Then::WritesARecord)
                        recordWritten = store->saveGroup(makeGroup(9, QStringLiteral("Written while quitting"))) == 9;
                    else if (then == Then::AsksForAnotherEdit)
                        manager->addSource(makeSource(secondSourceId, QStringLiteral("Asked while quitting")));
                },
                Qt::QueuedConnection);
        if (quitHandled.tryAcquire(1, TestWaits::generousMs))
            QThread::msleep(heldAfterQuitMs);
    });

    bool editReturned = false;
    QTimer::singleShot(0, this, [&] {
        manager->addSource(makeSource(sourceId, QStringLiteral("Interview 2")));
        editReturned = true;
    });
    QElapsedTimer wall;
    wall.start();
    const qint64 cpuBefore = threadCpuNs();
    const int exitCode = QCoreApplication::exec();
    const qint64 cpuMs = (threadCpuNs() - cpuBefore) / 1000000;
    const qint64 wallMs = wall.elapsed();
    manager->setStepHold({});

    QVERIFY(editReturned);
    QCOMPARE(exitCode, 0);
    QVERIFY(held.loadAcquire());
    QVERIFY(!manager->hasEditsInProgress());
    // Whole: the source and its empty answer to the project's question.
    QCOMPARE(SpanProjectFixture::count(QStringLiteral("SELECT COUNT(*) FROM tbl_source WHERE sourceId=%1").arg(sourceId)), 1);
    QCOMPARE(SpanProjectFixture::count(QStringLiteral("SELECT COUNT(*) FROM tbl_question_answer WHERE sourceId=%1").arg(sourceId)), 1);
    if (then == Then::WritesARecord) {
        QVERIFY(recordWritten);
        QCOMPARE(SpanProjectFixture::count(QStringLiteral("SELECT COUNT(*) FROM tbl_level WHERE level=9")), 1);
    }
    if (then == Then::AsksForAnotherEdit) {
        store->finishEdits();
        QCOMPARE(SpanProjectFixture::count(QStringLiteral("SELECT COUNT(*) FROM tbl_source WHERE sourceId=%1").arg(secondSourceId)), 1);
    }
    // A thread that waits uses next to no processor time; one that spins uses all it gets.
    QVERIFY2(cpuMs * 4 < wallMs, qPrintable(QStringLiteral("the GUI thread used %1 ms of processor time in %2 ms")
                                                    .arg(cpuMs)
                                                    .arg(wallMs)));
}

void TestQuitDuringEdit::quitWhileWaitingForAnUndo()
{
    SpanProjectFixture project;
    QVERIFY(project.isReady());
    UndoManager *manager = project.manager();
    const int sourceId = SpanProjectFixture::unusedSourceId();
    manager->addSource(makeSource(sourceId, QStringLiteral("Interview 3")));
    QVERIFY(manager->canUndo());
    QCOMPARE(SpanProjectFixture::count(QStringLiteral("SELECT COUNT(*) FROM tbl_source WHERE sourceId=%1").arg(sourceId)), 1);

    QSemaphore quitHandled;
    manager->setStepHold([&] {
        QMetaObject::invokeMethod(
                qApp,
                [&] {
                    ProgramExit::request();
                    quitHandled.release();
                },
                Qt::QueuedConnection);
        quitHandled.tryAcquire(1, TestWaits::generousMs);
    });
    QTimer::singleShot(0, manager, &UndoManager::undo);
    QCOMPARE(QCoreApplication::exec(), 0);
    manager->setStepHold({});

    QVERIFY(!manager->hasEditsInProgress());
    QCOMPARE(SpanProjectFixture::count(QStringLiteral("SELECT COUNT(*) FROM tbl_source WHERE sourceId=%1").arg(sourceId)), 0);
    QCOMPARE(SpanProjectFixture::count(QStringLiteral("SELECT COUNT(*) FROM tbl_question_answer WHERE sourceId=%1").arg(sourceId)), 0);
    QVERIFY(manager->canRedo());
}

QTEST_MAIN(TestQuitDuringEdit)

#include "tst_quitduringedit.moc"
