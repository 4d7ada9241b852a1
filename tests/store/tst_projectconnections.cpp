#include "projectconnections.h"
#include "projectsnapshot.h"

#include "recordconnection.h"
#include "recordwriter.h"
#include "testdatabase.h"
#include "zelbi.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

#include <memory>
#include <thread>

namespace {
QStringList projectConnectionNames()
{
    return QSqlDatabase::connectionNames().filter(QStringLiteral("velkaro-project-"));
}

std::unique_ptr<QThread> startThread(std::function<void()> work)
{
    std::unique_ptr<QThread> thread(QThread::create(std::move(work)));
    thread->start();
    return thread;
}

// A zelbi saved through the record write rule on the calling thread's connection.
bool save(int id, const QString &title)
{
    Zelbi zelbi;
    zelbi.setZelbiId(id);
    zelbi.setTitle(title);
    return writeRecord(zelbi);
}

// What one worker saw; checked on the test's thread once the worker is done.
struct WorkerReport {
    QString connectionName;
    QString resolvedName;
    int saved = 0;
    int failures = 0;
    QString firstError;
};
} // namespace

class TestProjectConnections : public QObject
{
    Q_OBJECT

private slots:
    void openAndClose();
    void failedOpenLeavesClosed();
    void twoThreadsReadAndWriteAtOnce();
    void closeDropsConnectionsOfLivingThreads();
    void threadNotStartedByQtDropsItsConnection();
    void busyConnectionWaitsForTheLock();
    void keptStatementsFollowTheOpenProject();
    void snapshotIsOneStateForItsThreadOnly();
};

void TestProjectConnections::openAndClose()
{
    TestDatabase file;
    ProjectConnections connections;
    QVERIFY(!connections.isOpen());
    QVERIFY(!connections.connection().isValid());
    QVERIFY(!RecordConnection::resolve(QSqlDatabase()).isValid());

    const quint64 beforeOpen = connections.generation();
    QVERIFY(connections.open(file.path()));
    QVERIFY(connections.isOpen());
    QVERIFY(connections.generation() != beforeOpen);

    QString firstName;
    {
        // Scoped: handles still held when the project closes would keep the connection alive.
        const QSqlDatabase db = connections.connection();
        QVERIFY(db.isOpen());
        firstName = db.connectionName();
        QCOMPARE(db.databaseName(), file.path());
        QVERIFY(db.connectOptions().contains(QStringLiteral("QSQLITE_BUSY_TIMEOUT=")));
        QCOMPARE(connections.connection().connectionName(), firstName);
        QCOMPARE(RecordConnection::resolve(QSqlDatabase()).connectionName(), firstName);
        // A connection named by the caller is used as it is.
        QCOMPARE(RecordConnection::resolve(file.db()).connectionName(), file.db().connectionName());
        QCOMPARE(connections.connectionCount(), 1);
        // The default journal mode, so the project stays one file that can be copied.
        QSqlQuery journal(db);
        QVERIFY(journal.exec(QStringLiteral("PRAGMA journal_mode")) && journal.next());
        QCOMPARE(journal.value(0).toString(), QStringLiteral("delete"));
    }

    const quint64 whileOpen = connections.generation();
    connections.close();
    QVERIFY(!connections.isOpen());
    QVERIFY(connections.generation() != whileOpen);
    QCOMPARE(connections.connectionCount(), 0);
    QVERIFY(projectConnectionNames().isEmpty());
    QVERIFY(!connections.connection().isValid());
    QCOMPARE(connections.path(), file.path());

    QVERIFY(connections.open(file.path()));
    QVERIFY(connections.connection().connectionName() != firstName);
}

void TestProjectConnections::failedOpenLeavesClosed()
{
    ProjectConnections connections;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Cannot open the project file")));
    QVERIFY(!connections.open(QStringLiteral("/nonexistent-folder/for-sure/project.bzx")));
    QVERIFY(!connections.isOpen());
    QVERIFY(!connections.lastError().isEmpty());
    QCOMPARE(connections.connectionCount(), 0);
    QVERIFY(projectConnectionNames().isEmpty());
}

void TestProjectConnections::twoThreadsReadAndWriteAtOnce()
{
    TestDatabase file;
    QVERIFY(file.createTable(Zelbi::table()));
    ProjectConnections connections;
    QVERIFY(connections.open(file.path()));
    const QString mainName = connections.connection().connectionName();

    constexpr int perThread = 40;
    QSemaphore ready;
    QSemaphore go;
    WorkerReport reports[2];
    const auto work = [&](int index) {
        WorkerReport &report = reports[index];
        report.connectionName = connections.connection().connectionName();
        report.resolvedName = RecordConnection::resolve(QSqlDatabase()).connectionName();
        ready.release();
        go.acquire();
        for (int i = 1; i <= perThread; ++i) {
            const int id = (index + 1) * 1000 + i;
            Zelbi zelbi(id, -1, Qt::red, QStringLiteral("Zelbi %1").arg(id), QString(), QDateTime(),
                        QStringLiteral("author %1").arg(index), i, i);
            if (!writeRecord(zelbi)) {
                ++report.failures;
                if (report.firstError.isEmpty())
                    report.firstError = connections.connection().lastError().text();
                continue;
            }
            ++report.saved;
            // Reads through the record API's default connection, between the other thread's writes.
            if (Zelbi::findAll().size() < report.saved)
                ++report.failures;
        }
    };
    auto first = startThread([&] { work(0); });
    auto second = startThread([&] { work(1); });
    ready.acquire(2);
    QCOMPARE(connections.connectionCount(), 3);
    go.release(2);
    QVERIFY(first->wait(60000));
    QVERIFY(second->wait(60000));

    for (const WorkerReport &report : reports) {
        QVERIFY2(report.failures == 0, qPrintable(report.firstError));
        QCOMPARE(report.saved, perThread);
        QCOMPARE(report.resolvedName, report.connectionName);
        QVERIFY(report.connectionName != mainName);
    }
    QVERIFY(reports[0].connectionName != reports[1].connectionName);
    QCOMPARE(file.column(QStringLiteral("SELECT count(*) FROM tbl_zelbi")).value(0).toInt(), 2 * perThread);

    // Both workers have ended, and their connections with them.
    QCOMPARE(connections.connectionCount(), 1);
    QCOMPARE(projectConnectionNames(), QStringList{mainName});
    connections.close();
    QVERIFY(projectConnectionNames().isEmpty());
}

void TestProjectConnections::closeDropsConnectionsOfLivingThreads()
{
    TestDatabase file;
    ProjectConnections connections;
    QVERIFY(connections.open(file.path()));

    QSemaphore connected;
    QSemaphore closed;
    bool openedInWorker = false;
    bool validAfterClose = true;
    auto worker = startThread([&] {
        openedInWorker = connections.connection().isOpen();
        connected.release();
        closed.acquire();
        validAfterClose = connections.connection().isValid() || RecordConnection::resolve(QSqlDatabase()).isValid();
    });
    connected.acquire();
    QVERIFY(openedInWorker);
    QCOMPARE(connections.connectionCount(), 2);

    connections.close();
    QCOMPARE(connections.connectionCount(), 0);
    QVERIFY(projectConnectionNames().isEmpty());
    closed.release();
    QVERIFY(worker->wait(10000));
    QVERIFY(!validAfterClose);
    QCOMPARE(connections.connectionCount(), 0);
}

void TestProjectConnections::threadNotStartedByQtDropsItsConnection()
{
    TestDatabase file;
    ProjectConnections connections;
    QVERIFY(connections.open(file.path()));

    bool opened = false;
    std::thread foreign([&] { opened = connections.connection().isOpen(); });
    foreign.join();
    QVERIFY(opened);
    QCOMPARE(connections.connectionCount(), 1);
    QCOMPARE(projectConnectionNames().size(), 1);
}

void TestProjectConnections::busyConnectionWaitsForTheLock()
{
    TestDatabase file;
    QVERIFY(file.exec(QStringLiteral("CREATE TABLE t (v INTEGER)")));
    ProjectConnections connections;
    QVERIFY(connections.open(file.path()));

    constexpr int holdMs = 300;
    QSemaphore locked;
    bool committed = false;
    auto writer = startThread([&] {
        QSqlQuery query(connections.connection());
        query.exec(QStringLiteral("BEGIN IMMEDIATE"));
        query.exec(QStringLiteral("INSERT INTO t VALUES (1)"));
        locked.release();
        QThread::msleep(holdMs);
        committed = query.exec(QStringLiteral("COMMIT"));
    });
    locked.acquire();

    QElapsedTimer timer;
    timer.start();
    QSqlQuery query(connections.connection());
    QVERIFY2(query.exec(QStringLiteral("INSERT INTO t VALUES (2)")), qPrintable(query.lastError().text()));
    QVERIFY(timer.elapsed() >= holdMs / 2);
    QVERIFY(writer->wait(10000));
    QVERIFY(committed);
    QCOMPARE(file.column(QStringLiteral("SELECT v FROM t ORDER BY v")), (QVariantList{1, 2}));
}

void TestProjectConnections::keptStatementsFollowTheOpenProject()
{
    // Saves reuse their prepared statements: each must still write into the project open
    // now, also after a reopen, and a statement that failed must not stay failed.
    TestDatabase first;
    TestDatabase second;
    QVERIFY(first.createTable(Zelbi::table()));
    ProjectConnections connections;
    QVERIFY(connections.open(first.path()));
    QVERIFY(save(1, QStringLiteral("a")));
    QVERIFY(save(2, QStringLiteral("b")));
    QVERIFY(connections.open(second.path()));
    QVERIFY(!save(3, QStringLiteral("no table yet")));
    QVERIFY(second.createTable(Zelbi::table()));
    QVERIFY(save(3, QStringLiteral("c")));
    QVERIFY(connections.open(first.path()));
    QVERIFY(save(4, QStringLiteral("d")));
    connections.close();
    QCOMPARE(first.column(QStringLiteral("SELECT title FROM tbl_zelbi ORDER BY zelbiId")), (QVariantList{"a", "b", "d"}));
    QCOMPARE(second.column(QStringLiteral("SELECT title FROM tbl_zelbi ORDER BY zelbiId")), (QVariantList{"c"}));
}

void TestProjectConnections::snapshotIsOneStateForItsThreadOnly()
{
    TestDatabase file;
    QVERIFY(file.createTable(Zelbi::table()));
    ProjectConnections connections;
    QVERIFY(connections.open(file.path()));
    const auto titles = [] {
        QSqlQuery query(RecordConnection::resolve(QSqlDatabase()));
        QStringList read;
        if (query.exec(QStringLiteral("SELECT title FROM tbl_zelbi ORDER BY zelbiId"))) {
            while (query.next())
                read.append(query.value(0).toString());
        }
        return read;
    };
    QVERIFY(save(1, QStringLiteral("a")));
    QSqlQuery other(file.db());

    QString copy;
    {
        ProjectSnapshot snapshot(&connections);
        QVERIFY2(snapshot.isValid(), qPrintable(snapshot.errorString()));
        copy = snapshot.path();
        QVERIFY(QFileInfo::exists(copy));
        // Another connection commits at once, and this thread does not see it.
        QVERIFY(other.exec(QStringLiteral("INSERT INTO tbl_zelbi (zelbiId, title) VALUES (2, 'b')")));
        QCOMPARE(titles(), QStringList{QStringLiteral("a")});
        // A write here fails instead of going into a copy that is thrown away.
        QVERIFY(!save(3, QStringLiteral("lost")));
        QStringList seenElsewhere;
        startThread([&] { seenElsewhere = titles(); })->wait();
        QCOMPARE(seenElsewhere, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    }
    QVERIFY(!QFileInfo::exists(copy));
    QCOMPARE(titles(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));

    // A copy of one project never answers for the next one opened.
    {
        ProjectSnapshot snapshot(&connections);
        QVERIFY(snapshot.isValid());
        QVERIFY(connections.open(file.path()));
        QVERIFY(other.exec(QStringLiteral("INSERT INTO tbl_zelbi (zelbiId, title) VALUES (4, 'c')")));
        QCOMPARE(titles().size(), 3);
    }
    connections.close();
    ProjectSnapshot closed(&connections);
    QVERIFY(!closed.isValid());
    QVERIFY(!closed.errorString().isEmpty());
}

QTEST_GUILESS_MAIN(TestProjectConnections)
#include "tst_projectconnections.moc"
