// Writes made on the GUI thread while an edit runs on the undo worker. The worker holds the
// file's write lock for its whole step and, inside it, waits for the GUI thread to patch the
// shared models; the GUI thread meanwhile runs handlers of those very changes (the tab list
// saving itself when the sources list grows, a view storing a setting). Such a write must
// neither fail on the lock nor hold the window still until SQLite's busy limit gives up.

#include "bzxfile.h"
#include "group.h"
#include "messagecapture.h"
#include "modelfixture.h"
#include "projectconnections.h"
#include "source.h"
#include "spanprojectfixture.h"
#include "storedpreference.h"
#include "testwaits.h"
#include "writeturn.h"

#include <QAbstractItemModel>
#include <QSqlDatabase>
#include <QSemaphore>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Where in the edit the GUI thread writes.
enum class When {
    // In the sources list's own change handler, while the worker waits for that change.
    InTheChangeHandler,
    // From a call the handler queued (as QML's Qt.callLater does), which the nested wait
    // runs while the worker is still inside its step.
    QueuedByTheHandler,
};

// What the GUI thread writes.
enum class What {
    Preference,
    // A record, written as the store writes any record.
    Record,
};

} // namespace

Q_DECLARE_METATYPE(When)
Q_DECLARE_METATYPE(What)

class TestGuiWrites : public QObject
{
    Q_OBJECT

private slots:
    void writeDuringAnEditLandsWithoutWaitingForTheLock_data();
    void writeDuringAnEditLandsWithoutWaitingForTheLock();
    void preferenceWaitingForAWriterIsReadBackAndKept_data();
    void preferenceWaitingForAWriterIsReadBackAndKept();
};

void TestGuiWrites::writeDuringAnEditLandsWithoutWaitingForTheLock_data()
{
    QTest::addColumn<When>("when");
    QTest::addColumn<What>("what");
    QTest::newRow("preference, in the change handler") << When::InTheChangeHandler << What::Preference;
    QTest::newRow("preference, queued by the handler") << When::QueuedByTheHandler << What::Preference;
    QTest::newRow("record, queued by the handler") << When::QueuedByTheHandler << What::Record;
}

void TestGuiWrites::writeDuringAnEditLandsWithoutWaitingForTheLock()
{
    QFETCH(When, when);
    QFETCH(What, what);
    SpanProjectFixture project;
    QVERIFY(project.isReady());
    BZXFile *store = BZXFile::instance();
    const QString path = store->connections()->path();
    const QString key = QStringLiteral("SourcesList.CurrentIds");
    MessageCapture log;

    bool wrote = false;
    bool written = false;
    bool workerInsideStep = false;
    const std::function<void()> write = [&] {
        workerInsideStep = project.manager()->isBusy();
        written = what == What::Preference ? store->savePreference(key, QStringLiteral("[1,2]"))
                                           : store->saveGroup(makeGroup(7, QStringLiteral("Asked meanwhile"))) == 7;
        wrote = true;
    };
    auto *sources = qobject_cast<QAbstractItemModel *>(store->getSourceModel());
    QVERIFY(sources);
    const QMetaObject::Connection handler =
            connect(sources, &QAbstractItemModel::rowsInserted, this, [&] {
                if (wrote)
                    return;
                if (when == When::InTheChangeHandler)
                    write();
                else
                    QTimer::singleShot(0, this, [&] {
                        if (!wrote)
                            write();
                    });
            });

    // The source's empty answer is a second change inside the same step, made after the
    // sources list has grown.
    const int sourceId = SpanProjectFixture::unusedSourceId();
    project.manager()->addSource(makeSource(sourceId, QStringLiteral("Interview 2")));
    disconnect(handler);
    QTRY_VERIFY_WITH_TIMEOUT(wrote, TestWaits::generousMs);
    store->finishEdits();
    // The case holds only when the write came while the worker was inside its step.
    QVERIFY(workerInsideStep);

    QVERIFY(written);
    QCOMPARE(SpanProjectFixture::count(QStringLiteral("SELECT COUNT(*) FROM tbl_source WHERE sourceId=%1").arg(sourceId)), 1);
    if (what == What::Preference)
        QTRY_COMPARE_WITH_TIMEOUT(storedPreference(path, key).toString(), QStringLiteral("[1,2]"), TestWaits::generousMs);
    else
        QCOMPARE(SpanProjectFixture::count(QStringLiteral("SELECT COUNT(*) FROM tbl_level WHERE level=7")), 1);
    QVERIFY2(!log.contains(QStringLiteral("database is locked")), qPrintable(log.messages().join(QLatin1Char('\n'))));
}

void TestGuiWrites::preferenceWaitingForAWriterIsReadBackAndKept_data()
{
    QTest::addColumn<bool>("closeMeanwhile");
    QTest::newRow("writer ends") << false;
    QTest::newRow("project closed while it writes") << true;
}

void TestGuiWrites::preferenceWaitingForAWriterIsReadBackAndKept()
{
    QFETCH(bool, closeMeanwhile);
    SpanProjectFixture project;
    QVERIFY(project.isReady());
    BZXFile *store = BZXFile::instance();
    const QString path = store->connections()->path();
    const QString key = QStringLiteral("HighlightsColumn.Width");
    QVERIFY(store->savePreference(key, 40));

    // Another thread of the program holds the file's write lock, as an edit's worker does.
    QSemaphore holding;
    QSemaphore done;
    std::unique_ptr<QThread> writer(QThread::create([store, &holding, &done] {
        QSqlDatabase db = store->connections()->connection();
        WriteTurn turn(db);
        QSqlQuery(db).exec(QStringLiteral("BEGIN IMMEDIATE"));
        holding.release();
        done.tryAcquire(1, TestWaits::generousMs);
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
    }));
    writer->start();
    QVERIFY(holding.tryAcquire(1, TestWaits::generousMs));

    // Kept until the writer has ended, and read back meanwhile as the file will give it.
    QVERIFY(store->savePreference(key, 55));
    QVERIFY(store->savePreference(QStringLiteral("CircleZelbi.ShowNumberOfCodings"), true));
    QCOMPARE(store->getPreference(key, 0).toString(), QStringLiteral("55"));
    QCOMPARE(store->getPreference(QStringLiteral("CircleZelbi.ShowNumberOfCodings"), false).toString(),
             QStringLiteral("1"));
    QCOMPARE(storedPreference(path, key).toString(), QStringLiteral("40"));

    if (closeMeanwhile) {
        // The writer ends while the close waits for it.
        QTimer::singleShot(0, this, [&done] { done.release(); });
        store->close();
    } else {
        done.release();
    }
    QTRY_COMPARE_WITH_TIMEOUT(storedPreference(path, key).toString(), QStringLiteral("55"), TestWaits::generousMs);
    QCOMPARE(storedPreference(path, QStringLiteral("CircleZelbi.ShowNumberOfCodings")).toString(), QStringLiteral("1"));
    QVERIFY(writer->wait(TestWaits::generousMs));
}

QTEST_MAIN(TestGuiWrites)

#include "tst_guiwrites.moc"
