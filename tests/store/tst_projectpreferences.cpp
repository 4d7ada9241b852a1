// The settings a window keeps in its project (the open tabs, a column's width, a display
// option), saved through the store as the user interface saves them: written into a
// project the window may change, kept in memory for one it only reads.

#include "bzxfile.h"

#include "messagecapture.h"
#include "modelfixture.h"
#include "openlock.h"
#include "projectconnections.h"
#include "projectlock.h"
#include "readonlyplace.h"
#include "recordmetatypes.h"
#include "sharedmodels.h"
#include "source.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// How the window comes to hold the project.
enum class Holding {
    Writable,
    // The file may not be written (permissions, or an immutable file for an administrator).
    ReadOnlyFile,
    // Another window holds it, and the user chose to open it read-only.
    OpenElsewhere,
};

// What the settings were before the window changed them.
const QVariantMap storedBefore{{QStringLiteral("SourcesList.CurrentIds"), QStringLiteral("[3,2]")},
                               {QStringLiteral("HighlightsColumn.Width"), QStringLiteral("55")},
                               {QStringLiteral("CircleZelbi.ShowNumberOfCodings"), QStringLiteral("0")}};

// Saved by the window, and read back as the text column gives them.
struct Change {
    QString key;
    QVariant saved;
    QString readBack;
};
const QList<Change> changes{{QStringLiteral("SourcesList.CurrentIds"), QStringLiteral("[2,3]"), QStringLiteral("[2,3]")},
                            {QStringLiteral("HighlightsColumn.Width"), 80, QStringLiteral("80")},
                            {QStringLiteral("CircleZelbi.ShowNumberOfCodings"), true, QStringLiteral("1")}};

QByteArray digest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
}

// Until one of the calling thread's writes needs the file to grow, which then fails as on
// a full disk.
bool setFileFull(bool full)
{
    QSqlQuery query(BZXFile::instance()->connections()->connection());
    return query.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(full ? 1 : 1073741823));
}

} // namespace

Q_DECLARE_METATYPE(Holding)

class TestProjectPreferences : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void settingsOfTheWindow_data();
    void settingsOfTheWindow();
    void failureOfAWritableProjectIsTold();

private:
    // A closed project with two sources and the settings of storedBefore.
    bool createProject(const QString &file);
    // Opens the project as holding says; the question of a project open elsewhere is
    // answered "read-only".
    bool open(const QString &file, Holding holding);

    BZXFile *m_store = nullptr;
    QTemporaryDir m_dir;
};

void TestProjectPreferences::initTestCase()
{
    QVERIFY(m_dir.isValid());
    registerRecordMetaTypes();
    m_store = BZXFile::instance();
    SharedModels factory;
    m_store->initModels(factory);
}

void TestProjectPreferences::cleanup()
{
    m_store->close();
    m_store->waitForProjectWorkers();
}

bool TestProjectPreferences::createProject(const QString &file)
{
    if (!m_store->openFile(file, true, QString(), false))
        return false;
    bool written = true;
    for (int sourceId : {2, 3}) {
        Source source = makeSource(sourceId, QStringLiteral("source %1").arg(sourceId));
        written = written && BZXFile::saveModel(source, QSqlDatabase());
    }
    for (auto it = storedBefore.cbegin(); it != storedBefore.cend(); ++it)
        written = written && m_store->savePreference(it.key(), it.value());
    m_store->close();
    m_store->waitForProjectTasks();
    return written;
}

bool TestProjectPreferences::open(const QString &file, Holding holding)
{
    QMetaObject::Connection answering;
    if (holding == Holding::OpenElsewhere) {
        answering = connect(m_store, &BZXFile::awaitingOpenConfirmationChanged, this, [this] {
            if (m_store->awaitingOpenConfirmation())
                QTimer::singleShot(0, m_store, [this] { m_store->confirmOpenAlreadyOpenedFile(true); });
        });
    }
    const bool opened = m_store->openFile(file, false, QString(), false);
    disconnect(answering);
    m_store->waitForProjectTasks();
    return opened && m_store->isReadOnly() == (holding != Holding::Writable);
}

void TestProjectPreferences::settingsOfTheWindow_data()
{
    QTest::addColumn<Holding>("holding");
    QTest::newRow("writable") << Holding::Writable;
    QTest::newRow("read-only file") << Holding::ReadOnlyFile;
    QTest::newRow("open in another window, opened read-only") << Holding::OpenElsewhere;
}

// Each setting is read back as saved while the window holds the project. A project only
// read keeps its file byte for byte, and nothing tells of a failure; after a close the
// file's own values come back.
void TestProjectPreferences::settingsOfTheWindow()
{
    QFETCH(Holding, holding);
    const QString file = m_dir.filePath(QStringLiteral("%1.bzx").arg(QTest::currentDataTag()).replace(' ', '-'));
    QVERIFY(createProject(file));
    std::unique_ptr<ProjectLock> otherWindow;
    if (holding == Holding::OpenElsewhere) {
        QCOMPARE(OpenLock::takeInFile(file), OpenLock::State::Taken);
        otherWindow = std::make_unique<ProjectLock>(file);
        QCOMPARE(otherWindow->tryTake(), ProjectLock::Result::Taken);
    }
    std::unique_ptr<ReadOnlyPlace> readOnly;
    if (holding == Holding::ReadOnlyFile) {
        readOnly = std::make_unique<ReadOnlyPlace>(file);
        if (!readOnly->isReadOnly())
            QSKIP("This platform offers no way to make a file read-only for this user");
    }
    const QByteArray before = digest(file);

    MessageCapture log;
    QSignalSpy failed(m_store, &BZXFile::writeFailed);
    QVERIFY(open(file, holding));
    for (const Change &change : changes) {
        QVERIFY2(m_store->savePreference(change.key, change.saved), qPrintable(change.key));
        QCOMPARE(m_store->getPreference(change.key, QVariant()).toString(), change.readBack);
    }
    // The last one asked for is the one kept.
    QVERIFY(m_store->savePreference(changes.first().key, QStringLiteral("[3]")));
    QCOMPARE(m_store->getPreference(changes.first().key, QVariant()).toString(), QStringLiteral("[3]"));
    m_store->close();
    m_store->waitForProjectTasks();

    QCOMPARE(failed.count(), 0);
    for (const QString &line : {QStringLiteral("readonly database"), QStringLiteral("could not be written")})
        QVERIFY2(!log.contains(line), qPrintable(log.messages().join('\n')));
    QCOMPARE(digest(file) == before, holding != Holding::Writable);

    QVERIFY(open(file, holding));
    const QString tabs = m_store->getPreference(changes.first().key, QVariant()).toString();
    QCOMPARE(tabs, holding == Holding::Writable ? QStringLiteral("[3]")
                                                : storedBefore.value(changes.first().key).toString());
    for (int i = 1; i < changes.size(); ++i) {
        const QString expected = holding == Holding::Writable ? changes[i].readBack
                                                               : storedBefore.value(changes[i].key).toString();
        QCOMPARE(m_store->getPreference(changes[i].key, QVariant()).toString(), expected);
    }
    m_store->close();
    m_store->waitForProjectTasks();
    if (readOnly)
        readOnly->restore();
}

// A project the window may write that cannot take the value is still reported: the value
// is not kept as if saved, and the user is told.
void TestProjectPreferences::failureOfAWritableProjectIsTold()
{
    const QString file = m_dir.filePath(QStringLiteral("full.bzx"));
    QVERIFY(createProject(file));
    QVERIFY(open(file, Holding::Writable));
    MessageCapture log;
    QSignalSpy failed(m_store, &BZXFile::writeFailed);
    QVERIFY(setFileFull(true));
    // Longer than any free room of the file's pages.
    const QString key = QStringLiteral("SourcesList.CurrentIds");
    QVERIFY(!m_store->savePreference(key, QStringLiteral("[%1]").arg(QString(64 * 1024, QLatin1Char('1')))));
    QVERIFY(setFileFull(false));
    QCOMPARE(failed.count(), 1);
    QVERIFY(failed.first().first().toString().contains(QStringLiteral("could not be saved")));
    QVERIFY2(log.contains(QStringLiteral("could not be written")), qPrintable(log.messages().join('\n')));
    QCOMPARE(m_store->getPreference(key, QVariant()).toString(), storedBefore.value(key).toString());
}

QTEST_MAIN(TestProjectPreferences)

#include "tst_projectpreferences.moc"
