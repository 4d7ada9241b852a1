#include "bzxfile.h"

#include "fieldcipher.h"
#include "idmanager.h"
#include "imodellistbase.h"
#include "messagecapture.h"
#include "modelfixture.h"
#include "passwordkey.h"
#include "projectconnections.h"
#include "projectlock.h"
#include "projectpassword.h"
#include "question.h"
#include "questionanswer.h"
#include "readonlyplace.h"
#include "recordmetatypes.h"
#include "sharedmodelaccess.h"
#include "sharedmodels.h"
#include "source.h"
#include "testwaits.h"
#include "workfilesplatform.h"
#include "zelbi.h"

#include <QAbstractItemModel>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QSysInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString lockKey = QStringLiteral("___db_open_lock");

// A connection of the test's own to a project file, standing for another process.
class RawFile
{
public:
    explicit RawFile(const QString &path) : m_name(QStringLiteral("raw-%1").arg(++s_count))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.open();
    }
    ~RawFile()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

    bool exec(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery query(db());
        query.prepare(sql);
        for (const QVariant &value : values)
            query.addBindValue(value);
        if (!query.exec()) {
            qWarning() << sql << query.lastError().text();
            return false;
        }
        return true;
    }
    QList<QVariantMap> rows(const QString &sql)
    {
        QList<QVariantMap> result;
        QSqlQuery query(db());
        if (!query.exec(sql))
            return result;
        while (query.next()) {
            QVariantMap row;
            for (int i = 0; i < query.record().count(); ++i)
                row.insert(query.record().fieldName(i), query.value(i));
            result << row;
        }
        return result;
    }
    QVariant preference(const QString &key)
    {
        QSqlQuery query(db());
        query.prepare(QStringLiteral("SELECT value FROM tbl_preference WHERE key = ?"));
        query.addBindValue(key);
        return query.exec() && query.next() ? query.value(0) : QVariant();
    }

private:
    static int s_count;
    QString m_name;
};
int RawFile::s_count = 0;

QVariant preferenceIn(const QString &path, const QString &key)
{
    return RawFile(path).preference(key);
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file's bytes and modification time, to show that nothing was written.
struct FileState {
    explicit FileState(const QString &path)
        : bytes(fileBytes(path)), modified(QFileInfo(path).fileTime(QFileDevice::FileModificationTime))
    {
    }
    bool operator==(const FileState &other) const { return bytes == other.bytes && modified == other.modified; }
    QByteArray bytes;
    QDateTime modified;
};

bool setOldTime(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite)
        && file.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime);
}


// Answers the open-lock question of a running open as soon as it is asked, after
// running the probe inside the wait; keeps what the question said.
class LockAnswerer : public QObject
{
public:
    enum Answer { No, Yes, TakeOver };
    LockAnswerer(BZXFile *store, bool answer, std::function<void()> probe = {})
        : LockAnswerer(store, answer ? Yes : No, std::move(probe))
    {
    }
    LockAnswerer(BZXFile *store, Answer answer, std::function<void()> probe = {})
    {
        connect(store, &BZXFile::awaitingOpenConfirmationChanged, this, [=] {
            if (!store->awaitingOpenConfirmation())
                return;
            ++asked;
            question = store->openLockQuestion();
            lockFile = store->openLockFile();
            holder = store->openLockHolder();
            QTimer::singleShot(0, this, [=] {
                if (probe)
                    probe();
                if (answer == TakeOver)
                    store->takeOverOpenLock();
                else
                    store->confirmOpenAlreadyOpenedFile(answer == Yes);
            });
        });
    }
    int asked = 0;
    QString question;
    QString lockFile;
    QString holder;
};

// A process number that no process has any more.
qint64 endedProcess()
{
    QProcess ended;
    ended.start(QStringLiteral("sleep"), {QStringLiteral("0")});
    if (!ended.waitForStarted(30000))
        return 0;
    const qint64 pid = ended.processId();
    ended.waitForFinished(30000);
    return pid;
}

// A lock file beside the project as a program writes it: process, program, computer.
QByteArray lockContents(qint64 pid, const QString &host)
{
    return QByteArray::number(pid) + '\n' + QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8()
            + '\n' + host.toUtf8() + '\n';
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The first line of the lock file: the process holding it.
QByteArray lockHolderPid(const QString &project)
{
    QFile lock(ProjectLock::lockPath(project));
    return lock.open(QIODevice::ReadOnly) ? lock.readLine().trimmed() : QByteArray();
}

// A second program holding the project (see projectholder.cpp); says how it opened it.
class HolderProcess
{
public:
    bool start(const QStringList &arguments)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(VELKARO_PROJECT_HOLDER), arguments);
        if (!m_process.waitForStarted(30000))
            return false;
        while (!m_said.contains('\n') && m_process.waitForReadyRead(60000))
            m_said += m_process.readAllStandardOutput();
        return m_said.contains('\n');
    }
    QByteArray said() const { return m_said.trimmed(); }
    // Sends one line to the holder and returns its one-line answer.
    QByteArray ask(const QByteArray &line)
    {
        m_process.write(line + '\n');
        QByteArray answer;
        while (!answer.contains('\n') && m_process.waitForReadyRead(60000))
            answer += m_process.readAllStandardOutput();
        return answer.trimmed();
    }
    ~HolderProcess()
    {
        m_process.kill();
        m_process.waitForFinished(30000);
    }

private:
    QProcess m_process;
    QByteArray m_said;
};

} // namespace

class TestBZXFileOpen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void newProjectHoldsItsRows_data();
    void newProjectHoldsItsRows();
    void createNewReplacesAnotherFileButNotTheOpenProject();
    void existingFileWithoutFileKindFails();
    void protectedProjectCiphersAnswers();
    void passwordChecks_data();
    void passwordChecks();
    void legacyProjectIsConverted_data();
    void legacyProjectIsConverted();
    void crashedHolderIsNoQuestion();
    void rowWithoutLockFileAsks_data();
    void rowWithoutLockFileAsks();
    void oneWriterWhateverThePath_data();
    void oneWriterWhateverThePath();
    void uncheckableLockFilesAsk_data();
    void uncheckableLockFilesAsk();
    void uncheckableLockKeepsTheFileFromBeingReplaced();
    void crashInTheMiddleOfAWriteOpens();
    void liveHolderAsks_data();
    void liveHolderAsks();
    void secondProgramCannotWrite();
    void filesAndPlaces_data();
    void filesAndPlaces();
    void saveAsContinuesInTheCopy();
    void saveAsRefusals();
    void writesOntoAHeldProjectAreRefused_data();
    void writesOntoAHeldProjectAreRefused();
    void failedWritesSayWhy_data();
    void failedWritesSayWhy();
    void writesOntoAProjectShownReadOnlyAreRefused_data();
    void writesOntoAProjectShownReadOnlyAreRefused();
    void readOnlySaveAsCopiesWhatTheWindowShows();
    void writesIntoAnUnwritableFolderNameTheReason_data();
    void writesIntoAnUnwritableFolderNameTheReason();
    void lockQuestionNamesTheHolderTheLockFileShows_data();
    void lockQuestionNamesTheHolderTheLockFileShows();
    void openingRightAfterClosingKeepsTheNewProject();
    void eachOpenedProjectAnnouncesItsFirstRows();
    void aboutToCloseComesWhileTheProjectCanBeWritten();
    void refusedFilesStayUntouched_data();
    void refusedFilesStayUntouched();
    void upgradeBackupIsTheFileBeforeOpening_data();
    void upgradeBackupIsTheFileBeforeOpening();
    void idsDrawnWhileOpeningAreFree();
    void closeAnnouncesTheClosedState();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Creates a project, optionally fills it, and closes it again.
    void createProject(const QString &file, const QString &password = QString(), int zelbis = 0, int sourceId = 0);
    bool openAndSettle(const QString &file, const QString &password = QString());

    BZXFile *m_store = nullptr;
    QTemporaryDir m_dir;
};

void TestBZXFileOpen::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // As start-up sets it: the message about a newer project names this version.
    QCoreApplication::setApplicationVersion(QStringLiteral("2.1"));
    registerRecordMetaTypes();
    m_store = BZXFile::instance();
    SharedModels factory;
    m_store->initModels(factory);
}

void TestBZXFileOpen::cleanup()
{
    m_store->close();
    // The models' own loads too: one still running after the last test would log into a
    // test log that is already closed.
    m_store->waitForProjectWorkers();
}

void TestBZXFileOpen::createProject(const QString &file, const QString &password, int zelbis, int sourceId)
{
    QVERIFY(m_store->openFile(file, true, password, false));
    for (int id = 1; id <= zelbis; ++id) {
        Zelbi zelbi = makeZelbi(id, -1, QStringLiteral("zelbi %1").arg(id));
        QVERIFY(BZXFile::saveModel(zelbi, QSqlDatabase()));
    }
    if (sourceId > 0) {
        Source source = makeSource(sourceId, QStringLiteral("interview"));
        QVERIFY(BZXFile::saveModel(source, QSqlDatabase()));
    }
    m_store->close();
    m_store->waitForProjectTasks();
}

bool TestBZXFileOpen::openAndSettle(const QString &file, const QString &password)
{
    const bool opened = m_store->openFile(file, false, password, false);
    m_store->waitForProjectTasks();
    return opened;
}

void TestBZXFileOpen::newProjectHoldsItsRows_data()
{
    QTest::addColumn<bool>("singleQuestion");
    QTest::newRow("free flow") << true;
    QTest::newRow("questions") << false;
}

void TestBZXFileOpen::newProjectHoldsItsRows()
{
    QFETCH(bool, singleQuestion);
    const QString file = path(QStringLiteral("new-%1.bzx").arg(singleQuestion));
    QSignalSpy opened(m_store, &BZXFile::fileOpened);

    QVERIFY(m_store->openFile(file, true, QString(), singleQuestion));
    QVERIFY(m_store->isOpened());
    QCOMPARE(m_store->singleQuestionMode(), singleQuestion);
    QCOMPARE(m_store->getLastOpenError(), QString());
    QCOMPARE(m_store->getPreference(QStringLiteral("___db_version"), QVariant()).toString(), QStringLiteral("5"));
    QCOMPARE(m_store->getPreference(QStringLiteral("___single_question"), QVariant()).toString(),
             singleQuestion ? QStringLiteral("1") : QStringLiteral("0"));
    QCOMPARE(m_store->getPreference(QStringLiteral("___db_encrypted"), QVariant()).toString(), QStringLiteral("0"));
    QCOMPARE(m_store->getPreference(lockKey, QVariant()).toString(), QStringLiteral("1"));
    QVERIFY(!m_store->getPreference(QStringLiteral("___db_hash"), QVariant()).isValid());

    const QList<Question> questions = Question::findAll();
    QCOMPARE(questions.size(), 1);
    QCOMPARE(questions.first().questionId(), 1);
    QCOMPARE(questions.first().questionOrder(), 1);
    QCOMPARE(questions.first().question(), QString());

    m_store->waitForProjectTasks();
    QCOMPARE(opened.count(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(m_store->questionModelAccess()->itemModel()->rowCount(), 1, TestWaits::generousMs);
    QCOMPARE(IdManager::instance().maxQuestionId(), 1);

    m_store->close();
    QVERIFY(!m_store->isOpened());
    QCOMPARE(m_store->fileName(), QFileInfo(file).fileName());
    QCOMPARE(preferenceIn(file, lockKey).toString(), QStringLiteral("0"));
}

void TestBZXFileOpen::createNewReplacesAnotherFileButNotTheOpenProject()
{
    const QString first = path(QStringLiteral("replace-a.bzx"));
    const QString second = path(QStringLiteral("replace-b.bzx"));
    createProject(first, QString(), 2);
    createProject(second, QString(), 3);

    // Replacing a file that is not open starts from nothing.
    QVERIFY(m_store->openFile(first, true, QString(), true));
    QCOMPARE(Zelbi::findAll().size(), 0);

    // The open project's own file is never replaced.
    QVERIFY(openAndSettle(second));
    QVERIFY(!m_store->openFile(second, true, QString(), true));
    QVERIFY(!m_store->getLastOpenError().isEmpty());
    QVERIFY(m_store->isOpened());
    QCOMPARE(Zelbi::findAll().size(), 3);
}

void TestBZXFileOpen::existingFileWithoutFileKindFails()
{
    const QString file = path(QStringLiteral("nokind.bzx"));
    createProject(file);
    QVERIFY(RawFile(file).exec(QStringLiteral("DELETE FROM tbl_preference WHERE key = '___single_question'")));

    QVERIFY(!m_store->openFile(file, false, QString(), false));
    QCOMPARE(m_store->getLastOpenError(), QStringLiteral("Failed to read file type (free flow/multiple question)."));
    QVERIFY(!m_store->isOpened());
    // The lock this open took is given back.
    QCOMPARE(preferenceIn(file, lockKey).toString(), QStringLiteral("0"));
}

void TestBZXFileOpen::protectedProjectCiphersAnswers()
{
    const QString file = path(QStringLiteral("protected.bzx"));
    QVERIFY(m_store->openFile(file, true, QStringLiteral("s3cret"), false));
    QCOMPARE(m_store->getPreference(QStringLiteral("___db_encrypted"), QVariant()).toString(), QStringLiteral("1"));
    const QStringList texts{QStringLiteral("first answer"), QStringLiteral("zweite Antwort äö"), QString()};
    for (int i = 0; i < texts.size(); ++i) {
        QuestionAnswer answer = makeAnswer(i + 1, i + 1, 1, texts.at(i));
        QVERIFY(BZXFile::saveModel(answer, QSqlDatabase()));
    }
    m_store->close();
    QVERIFY(m_store->passwordHash().isEmpty());

    FieldCipher current;
    current.setKey(PasswordKey::passwordKey(PasswordKey::passwordHash(QStringLiteral("s3cret"))));
    RawFile raw(file);
    const QList<QVariantMap> rows =
            raw.rows(QStringLiteral("SELECT answerId, answer FROM tbl_question_answer ORDER BY answerId"));
    QCOMPARE(rows.size(), texts.size());
    for (int i = 0; i < rows.size(); ++i) {
        const QString stored = rows.at(i).value(QStringLiteral("answer")).toString();
        QVERIFY(!stored.isEmpty());
        QVERIFY(stored != texts.at(i));
        bool ok = false;
        QCOMPARE(current.decryptText(stored, &ok), texts.at(i));
        QVERIFY(ok);
    }
    bool ok = false;
    QCOMPARE(current.decryptText(raw.preference(QStringLiteral("___db_hash")).toString(), &ok),
             QString::fromLatin1(passwordCheckText));

    QVERIFY(openAndSettle(file, QStringLiteral("s3cret")));
    QList<QString> read;
    for (const QuestionAnswer &answer : QuestionAnswer::findAll())
        read << answer.answer();
    QCOMPARE(read, texts);
}

void TestBZXFileOpen::passwordChecks_data()
{
    QTest::addColumn<QString>("createdWith");
    QTest::addColumn<QString>("openedWith");
    QTest::addColumn<QString>("error");
    const QString invalid = QStringLiteral("Invalid password supplied!");
    QTest::newRow("right password") << "pass" << "pass" << QString();
    QTest::newRow("wrong password") << "pass" << "Pass" << invalid;
    QTest::newRow("password on a plain project") << QString() << "pass" << invalid;
    QTest::newRow("no password on a protected project")
            << "pass" << QString() << QStringLiteral("Project is encrypted but no password provided!");
    QTest::newRow("plain") << QString() << QString() << QString();
}

void TestBZXFileOpen::passwordChecks()
{
    QFETCH(QString, createdWith);
    QFETCH(QString, openedWith);
    QFETCH(QString, error);
    const QString file = path(QStringLiteral("password-%1.bzx").arg(QTest::currentDataTag()));
    createProject(file, createdWith);
    const QVariant hashBefore = preferenceIn(file, QStringLiteral("___db_hash"));

    QCOMPARE(m_store->openFile(file, false, openedWith, false), error.isEmpty());
    QCOMPARE(m_store->getLastOpenError(), error);
    QCOMPARE(m_store->isOpened(), error.isEmpty());
    QCOMPARE(m_store->passwordHash().isEmpty(), openedWith.isEmpty() || !error.isEmpty());
    if (!error.isEmpty()) {
        // The key of a rejected password is gone too: forced enciphering no longer works.
        QCOMPARE(m_store->encrypt(QStringLiteral("x"), true), QString());
        QCOMPARE(preferenceIn(file, lockKey).toString(), QStringLiteral("0"));
        QCOMPARE(preferenceIn(file, QStringLiteral("___db_hash")), hashBefore);
    }
}

void TestBZXFileOpen::legacyProjectIsConverted_data()
{
    QTest::addColumn<bool>("damaged");
    QTest::newRow("converted") << false;
    QTest::newRow("an answer does not decipher") << true;
}

void TestBZXFileOpen::legacyProjectIsConverted()
{
    QFETCH(bool, damaged);
    const QString password = QStringLiteral("old secret");
    const QString file = path(QStringLiteral("legacy-%1.bzx").arg(damaged));
    createProject(file);

    FieldCipher legacy;
    legacy.setKey(PasswordKey::legacyPasswordKey(PasswordKey::passwordHash(password)));
    const QStringList texts{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")};
    {
        RawFile raw(file);
        QVERIFY(raw.exec(QStringLiteral("UPDATE tbl_preference SET value = ? WHERE key = '___db_encrypted'"), {1}));
        QVERIFY(raw.exec(QStringLiteral("INSERT INTO tbl_preference (key, value) VALUES ('___db_hash', ?)"),
                         {legacy.encryptBytes(passwordCheckText)}));
        for (int i = 0; i < texts.size(); ++i) {
            QString stored = legacy.encryptText(texts.at(i));
            if (damaged && i == 1)
                stored = QStringLiteral("bm90IGEgY2lwaGVydGV4dA==");
            QVERIFY(raw.exec(QStringLiteral("INSERT INTO tbl_question_answer (answerId, questionId, sourceId, answer) "
                                            "VALUES (?, 1, ?, ?)"),
                             {i + 1, i + 1, stored}));
        }
    }
    const QVariant hashBefore = preferenceIn(file, QStringLiteral("___db_hash"));
    const QList<QVariantMap> answersBefore =
            RawFile(file).rows(QStringLiteral("SELECT * FROM tbl_question_answer ORDER BY answerId"));

    MessageCapture messages;
    const bool opened = openAndSettle(file, password);
    for (const QString &message : messages.messages()) {
        QVERIFY2(!message.contains(password) && !message.contains(QStringLiteral("three")), qPrintable(message));
    }

    if (damaged) {
        QVERIFY(!opened);
        QCOMPARE(m_store->getLastOpenError(), QStringLiteral("Invalid password supplied!"));
        QCOMPARE(preferenceIn(file, QStringLiteral("___db_hash")), hashBefore);
        QCOMPARE(RawFile(file).rows(QStringLiteral("SELECT * FROM tbl_question_answer ORDER BY answerId")),
                 answersBefore);
        return;
    }

    QVERIFY(opened);
    QList<QString> read;
    for (const QuestionAnswer &answer : QuestionAnswer::findAll())
        read << answer.answer();
    QCOMPARE(read, texts);
    m_store->close();

    FieldCipher current;
    current.setKey(PasswordKey::passwordKey(PasswordKey::passwordHash(password)));
    RawFile raw(file);
    bool ok = false;
    QCOMPARE(current.decryptText(raw.preference(QStringLiteral("___db_hash")).toString(), &ok),
             QString::fromLatin1(passwordCheckText));
    QVERIFY(ok);
    const QList<QVariantMap> rows =
            raw.rows(QStringLiteral("SELECT answer FROM tbl_question_answer ORDER BY answerId"));
    QCOMPARE(rows.size(), texts.size());
    for (int i = 0; i < rows.size(); ++i)
        QCOMPARE(current.decryptText(rows.at(i).value(QStringLiteral("answer")).toString()), texts.at(i));
    // Now verified under the current key directly.
    QVERIFY(openAndSettle(file, password));
}

// The lock row says open, and the lock file beside it is that of a program of this
// computer that is gone: it crashed. The project opens for writing without the question,
// with a short note.
void TestBZXFileOpen::crashedHolderIsNoQuestion()
{
    const QString file = path(QStringLiteral("crashed.bzx"));
    createProject(file, QString(), 2);
    QVERIFY(RawFile(file).exec(QStringLiteral("UPDATE tbl_preference SET value = '1' WHERE key = ?"), {lockKey}));
    const qint64 gone = endedProcess();
    QVERIFY(gone > 0);
    QVERIFY(writeBytes(ProjectLock::lockPath(file), lockContents(gone, QSysInfo::machineHostName())));

    LockAnswerer answerer(m_store, false);
    QVERIFY(openAndSettle(file));
    QCOMPARE(answerer.asked, 0);
    QVERIFY(!m_store->isReadOnly());
    QVERIFY2(m_store->openNote().contains(QStringLiteral("not closed properly")), qPrintable(m_store->openNote()));
    QCOMPARE(lockHolderPid(file), QByteArray::number(QCoreApplication::applicationPid()));
    Zelbi zelbi = makeZelbi(3, -1, QStringLiteral("written after the crash"));
    QVERIFY(BZXFile::saveModel(zelbi, QSqlDatabase()));
    m_store->close();
    QCOMPARE(preferenceIn(file, lockKey).toString(), QStringLiteral("0"));
    QCOMPARE(RawFile(file).rows(QStringLiteral("SELECT zelbiId FROM tbl_zelbi")).size(), 3);
    QVERIFY(!QFileInfo::exists(ProjectLock::lockPath(file)));

    // Closed properly, the next open has nothing to say.
    QVERIFY(openAndSettle(file));
    QCOMPARE(m_store->openNote(), QString());
}

void TestBZXFileOpen::rowWithoutLockFileAsks_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("no") << false;
    QTest::newRow("yes") << true;
}

// The lock row says open and no lock file stands beside the project: a program that keeps
// only the row may have it open, which nothing else can show. The user is asked; "No"
// opens nothing and leaves the file as it was.
void TestBZXFileOpen::rowWithoutLockFileAsks()
{
    QFETCH(bool, answer);
    const QString file = path(QStringLiteral("row-only-%1.bzx").arg(answer));
    createProject(file, QString(), 2);
    QVERIFY(RawFile(file).exec(QStringLiteral("UPDATE tbl_preference SET value = '1' WHERE key = ?"), {lockKey}));
    QVERIFY(setOldTime(file));
    const FileState before(file);

    LockAnswerer answerer(m_store, answer);
    QCOMPARE(openAndSettle(file), answer);
    QCOMPARE(answerer.asked, 1);
    QCOMPARE(answerer.question, QStringLiteral("lockRow"));
    QCOMPARE(answerer.lockFile, QDir::toNativeSeparators(ProjectLock::lockPath(file)));
    QCOMPARE(answerer.holder, QString());
    QCOMPARE(m_store->isOpened(), answer);
    if (!answer) {
        QCOMPARE(m_store->getLastOpenError(), QString());
        QCOMPARE(FileState(file), before);
        QVERIFY(!QFileInfo::exists(ProjectLock::lockPath(file)));
        return;
    }
    QVERIFY(!m_store->isReadOnly());
    QCOMPARE(m_store->openNote(), QString());
    QCOMPARE(lockHolderPid(file), QByteArray::number(QCoreApplication::applicationPid()));
    Zelbi zelbi = makeZelbi(3, -1, QStringLiteral("written after the question"));
    QVERIFY(BZXFile::saveModel(zelbi, QSqlDatabase()));
    m_store->close();
    QCOMPARE(preferenceIn(file, lockKey).toString(), QStringLiteral("0"));
    QCOMPARE(RawFile(file).rows(QStringLiteral("SELECT zelbiId FROM tbl_zelbi")).size(), 3);
}

void TestBZXFileOpen::oneWriterWhateverThePath_data()
{
    QTest::addColumn<QString>("route");
    QTest::newRow("the same path") << "same";
    QTest::newRow("a symbolic link") << "symlink";
    QTest::newRow("a link to its folder") << "folder link";
    QTest::newRow("a hard link") << "hard link";
    QTest::newRow("its lock file deleted") << "lock deleted";
}

// A program writes the project; every other way to the same file finds it held: the open
// asks and opens it read-only, in this process as in another program.
void TestBZXFileOpen::oneWriterWhateverThePath()
{
    QFETCH(QString, route);
    const QString folder = path(QStringLiteral("one-writer-") + route).replace(QLatin1Char(' '), QLatin1Char('-'));
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/p.bzx");
    createProject(file, QString(), 1);
    HolderProcess first;
    QVERIFY(first.start({file, QStringLiteral("2"), QStringLiteral("100")}));
    QCOMPARE(first.said(), QByteArray("open writable"));

    QString other = file;
    if (route == QLatin1String("symlink")) {
        other = folder + QStringLiteral("/link.bzx");
        QVERIFY(QFile::link(file, other));
    } else if (route == QLatin1String("folder link")) {
        QVERIFY(QFile::link(folder, folder + QStringLiteral("-link")));
        other = folder + QStringLiteral("-link/p.bzx");
    } else if (route == QLatin1String("hard link")) {
        other = folder + QStringLiteral("/hard.bzx");
        QVERIFY(::link(QFile::encodeName(file).constData(), QFile::encodeName(other).constData()) == 0);
    } else if (route == QLatin1String("lock deleted")) {
        QVERIFY(QFile::remove(ProjectLock::lockPath(file)));
    }

    HolderProcess second;
    QVERIFY(second.start({other, QStringLiteral("0")}));
    QCOMPARE(second.said(), QByteArray("open read-only"));

    LockAnswerer answerer(m_store, true);
    QVERIFY(openAndSettle(other));
    QCOMPARE(answerer.asked, 1);
    QCOMPARE(answerer.question, QStringLiteral("openElsewhere"));
    QVERIFY(m_store->isReadOnly());
    QCOMPARE(m_store->openNote(), QString());
    QCOMPARE(Zelbi::findAll().size(), 3);
    Zelbi zelbi = makeZelbi(100, -1, QStringLiteral("would replace the first program's"));
    QVERIFY(!BZXFile::saveModel(zelbi, QSqlDatabase()));
    m_store->close();
    QCOMPARE(RawFile(file).rows(QStringLiteral("SELECT title FROM tbl_zelbi WHERE zelbiId = 100")).value(0).value(
                     QStringLiteral("title")).toString(),
             QStringLiteral("held 0"));
}

void TestBZXFileOpen::uncheckableLockFilesAsk_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("answer");
    for (const char *kind : {"garbage", "empty", "folder", "dangling link", "another computer", "another user"}) {
        QTest::addRow("%s, read-only", kind) << QString::fromLatin1(kind) << int(LockAnswerer::Yes);
        QTest::addRow("%s, taken over", kind) << QString::fromLatin1(kind) << int(LockAnswerer::TakeOver);
        QTest::addRow("%s, cancelled", kind) << QString::fromLatin1(kind) << int(LockAnswerer::No);
    }
}

// A lock file whose holder cannot be checked is named in the question, with its holder
// when known; the user opens the project read-only or takes it over, never kept out of it
// for good.
void TestBZXFileOpen::uncheckableLockFilesAsk()
{
    QFETCH(QString, kind);
    QFETCH(int, answer);
    const QString file = path(QStringLiteral("uncheckable-%1-%2.bzx").arg(kind).arg(answer)).replace(QLatin1Char(' '), QLatin1Char('-'));
    createProject(file, QString(), 2);
    QVERIFY(RawFile(file).exec(QStringLiteral("UPDATE tbl_preference SET value = '1' WHERE key = ?"), {lockKey}));
    const QString lock = ProjectLock::lockPath(file);
    QString holder;
    if (kind == QLatin1String("garbage")) {
        QVERIFY(writeBytes(lock, "these bytes are no lock\n"));
    } else if (kind == QLatin1String("empty")) {
        QVERIFY(writeBytes(lock, QByteArray()));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(lock));
    } else if (kind == QLatin1String("dangling link")) {
        QVERIFY(QFile::link(path(QStringLiteral("nowhere/p.bzx.lock")), lock));
    } else if (kind == QLatin1String("another computer")) {
        QVERIFY(writeBytes(lock, lockContents(QCoreApplication::applicationPid(), QStringLiteral("lab-3"))));
        holder = QFileInfo(lock).owner() + QStringLiteral(" on the computer lab-3");
    } else if (kind == QLatin1String("another user")) {
        if (::geteuid() != 0)
            QSKIP("Only the superuser can give a file to another user");
        // A process that runs, which this user cannot tell to be the program.
        QVERIFY(writeBytes(lock, lockContents(QCoreApplication::applicationPid(), QSysInfo::machineHostName())));
        QVERIFY(::chown(QFile::encodeName(lock).constData(), 65534, 65534) == 0);
        holder = QFileInfo(lock).owner() + QStringLiteral(" on the computer ") + QSysInfo::machineHostName();
    }
    const bool wasFolder = QFileInfo(lock).isDir();

    LockAnswerer answerer(m_store, LockAnswerer::Answer(answer));
    QCOMPARE(openAndSettle(file), answer != LockAnswerer::No);
    QCOMPARE(answerer.asked, 1);
    QCOMPARE(answerer.question, QStringLiteral("lockUnverified"));
    QCOMPARE(answerer.lockFile, QDir::toNativeSeparators(lock));
    QCOMPARE(answerer.holder, holder);
    switch (answer) {
    case LockAnswerer::No:
        QVERIFY(!m_store->isOpened());
        QCOMPARE(m_store->getLastOpenError(), QString());
        QVERIFY(QFileInfo(lock).isSymLink() || QFileInfo(lock).exists());
        break;
    case LockAnswerer::Yes:
        QVERIFY(m_store->isReadOnly());
        // Nothing shows that another program has it: the reason says what is known.
        QCOMPARE(m_store->readOnlyReason(), QStringLiteral("The project's lock file cannot be checked, so whether "
                                                           "another program has it open cannot be told."));
        QVERIFY(QFileInfo(lock).isSymLink() || QFileInfo(lock).isDir() == wasFolder);
        break;
    case LockAnswerer::TakeOver: {
        QVERIFY(!m_store->isReadOnly());
        QCOMPARE(m_store->openNote(), QString());
        // The lock is this program's now.
        QCOMPARE(lockHolderPid(file), QByteArray::number(QCoreApplication::applicationPid()));
        Zelbi zelbi = makeZelbi(3, -1, QStringLiteral("written after taking over"));
        QVERIFY(BZXFile::saveModel(zelbi, QSqlDatabase()));
        m_store->close();
        QVERIFY(!QFileInfo(lock).isSymLink() && !QFileInfo::exists(lock));
        QCOMPARE(preferenceIn(file, lockKey).toString(), QStringLiteral("0"));
        QCOMPARE(RawFile(file).rows(QStringLiteral("SELECT zelbiId FROM tbl_zelbi")).size(), 3);
        break;
    }
    }
}

// A new project is not made over a file whose lock file cannot be checked: the message
// names the lock, and opening the project is the way to take it over.
void TestBZXFileOpen::uncheckableLockKeepsTheFileFromBeingReplaced()
{
    const QString file = path(QStringLiteral("replaced-uncheckable.bzx"));
    createProject(file, QString(), 2);
    const QString lock = ProjectLock::lockPath(file);
    QVERIFY(writeBytes(lock, "these bytes are no lock\n"));
    const FileState before(file);
    QVERIFY(!m_store->openFile(file, true, QString(), false));
    const QString message = QStringLiteral("The project may be open elsewhere: its lock file %1 cannot be checked, so "
                                           "the project is not replaced. Open the project to take it over.")
                                    .arg(QDir::toNativeSeparators(lock));
    QCOMPARE(m_store->getLastOpenError(), message);
    QCOMPARE(m_store->getLastOpenMessage(), message);
    QVERIFY(!m_store->isOpened());
    QCOMPARE(FileState(file), before);
    QCOMPARE(fileBytes(lock), QByteArray("these bytes are no lock\n"));
}

// A program killed while it wrote leaves the file part-written and the journal beside it:
// the open plays the journal back and finds the project as it was before that write.
void TestBZXFileOpen::crashInTheMiddleOfAWriteOpens()
{
    const QString file = path(QStringLiteral("mid-write.bzx"));
    const QString crashed = path(QStringLiteral("crashed-mid-write.bzx"));
    createProject(file, QString(), 2);
    {
        RawFile writer(file);
        // A tiny cache spills the changed pages into the file before the commit.
        QVERIFY(writer.exec(QStringLiteral("PRAGMA cache_size = 1")));
        QVERIFY(writer.exec(QStringLiteral("BEGIN")));
        for (int i = 0; i < 300; ++i) {
            QVERIFY(writer.exec(QStringLiteral("INSERT INTO tbl_zelbi (title, description) VALUES (?, ?)"),
                                {QStringLiteral("never committed"), QString(400, QLatin1Char('x'))}));
        }
        // What a kill at this moment leaves on disk.
        QVERIFY(QFile::copy(file, crashed));
        QVERIFY(QFile::copy(file + QStringLiteral("-journal"), crashed + QStringLiteral("-journal")));
        QVERIFY(writer.exec(QStringLiteral("ROLLBACK")));
    }
    QVERIFY(QFileInfo(crashed + QStringLiteral("-journal")).size() > 0);

    LockAnswerer answerer(m_store, false);
    QVERIFY2(openAndSettle(crashed), qPrintable(m_store->getLastOpenError()));
    QCOMPARE(answerer.asked, 0);
    QVERIFY(!m_store->isReadOnly());
    QCOMPARE(Zelbi::findAll().size(), 2);
}

void TestBZXFileOpen::liveHolderAsks_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("cancelled") << false;
    QTest::newRow("read-only") << true;
}

// A running program holds the project (here a lock of this process's own, which is alive):
// the open asks, and never makes a second writer.
void TestBZXFileOpen::liveHolderAsks()
{
    QFETCH(bool, answer);
    const QString file = path(QStringLiteral("held-%1.bzx").arg(answer));
    const QString other = path(QStringLiteral("held-other-%1.bzx").arg(answer));
    createProject(file, QString(), 1);
    createProject(other);
    ProjectLock holder(file);
    QCOMPARE(holder.tryTake(), ProjectLock::Result::Taken);
    QVERIFY(RawFile(file).exec(QStringLiteral("UPDATE tbl_preference SET value = '1' WHERE key = ?"), {lockKey}));
    // Something the repairs made on every open would change.
    QVERIFY(RawFile(file).exec(QStringLiteral("UPDATE tbl_zelbi SET parentZelbiId = zelbiId")));
    const FileState before(file);

    // No open is waiting, so this answers nothing.
    m_store->confirmOpenAlreadyOpenedFile(true);

    bool probed = false;
    QString askedHolder;
    LockAnswerer answerer(m_store, answer, [&] {
        askedHolder = m_store->openLockHolder();
        // A second open, a save as or a close would pull the project from under the wait.
        QVERIFY(!m_store->openFile(other, false, QString(), false));
        QVERIFY(!m_store->saveAs(path(QStringLiteral("held-copy"))));
        m_store->close();
        QVERIFY(m_store->awaitingOpenConfirmation());
        probed = true;
    });
    QCOMPARE(m_store->openFile(file, false, QString(), false), answer);
    QCOMPARE(answerer.asked, 1);
    QVERIFY(probed);
    QVERIFY2(askedHolder.contains(QSysInfo::machineHostName()), qPrintable(askedHolder));
    QVERIFY(!m_store->awaitingOpenConfirmation());
    QCOMPARE(m_store->isOpened(), answer);
    QVERIFY(!QFile::exists(path(QStringLiteral("held-copy.bzx"))));
    if (!answer) {
        QCOMPARE(m_store->getLastOpenError(), QString());
        QCOMPARE(m_store->getLastOpenMessage(), QString());
    } else {
        QVERIFY(m_store->isReadOnly());
        QCOMPARE(m_store->readOnlyReason(), QStringLiteral("The project is open in another window."));
        m_store->waitForProjectTasks();
        QCOMPARE(Zelbi::findAll().size(), 1);
        Zelbi zelbi = makeZelbi(2, -1, QStringLiteral("second writer"));
        QVERIFY(!BZXFile::saveModel(zelbi, QSqlDatabase()));
        // A copy saved from it is this program's own, to be written.
        QVERIFY(m_store->saveAs(path(QStringLiteral("held-own-copy.bzx"))));
        QVERIFY(!m_store->isReadOnly());
        QVERIFY(BZXFile::saveModel(zelbi, QSqlDatabase()));
        m_store->close();
        QVERIFY(!m_store->isReadOnly());
        QCOMPARE(RawFile(path(QStringLiteral("held-own-copy.bzx"))).rows(QStringLiteral("SELECT zelbiId FROM tbl_zelbi")).size(), 2);
    }
    // Nothing touched the file: no repair, no upgrade, no lock row ran.
    QCOMPARE(FileState(file), before);
    QVERIFY(holder.isHeld());
}

// Two programs on one project: the second cannot write; once the first is killed the next
// open neither asks nor loses what the first wrote.
void TestBZXFileOpen::secondProgramCannotWrite()
{
    const QString file = path(QStringLiteral("two-programs.bzx"));
    createProject(file, QString(), 1);
    QProcess first;
    first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    first.start(QStringLiteral(VELKARO_PROJECT_HOLDER), {file, QStringLiteral("40"), QStringLiteral("100")});
    QVERIFY2(first.waitForStarted(30000), qPrintable(first.errorString()));
    QByteArray said;
    QTRY_VERIFY_WITH_TIMEOUT((said += first.readAllStandardOutput()).contains('\n'), 60000);
    QCOMPARE(said.trimmed(), QByteArray("open writable"));

    LockAnswerer answerer(m_store, true);
    QVERIFY(openAndSettle(file));
    QCOMPARE(answerer.asked, 1);
    QVERIFY(m_store->isReadOnly());
    QCOMPARE(Zelbi::findAll().size(), 41);
    for (int id = 100; id < 140; ++id) {
        Zelbi zelbi = makeZelbi(id, -1, QStringLiteral("would replace the first program's"));
        QVERIFY(!BZXFile::saveModel(zelbi, QSqlDatabase()));
    }
    m_store->close();

    first.kill();
    QVERIFY(first.waitForFinished(30000));
    answerer.asked = 0;
    QVERIFY(openAndSettle(file));
    QCOMPARE(answerer.asked, 0);
    QVERIFY(!m_store->isReadOnly());
    QVERIFY(!m_store->openNote().isEmpty());
    const QList<Zelbi> zelbis = Zelbi::findAll();
    QCOMPARE(zelbis.size(), 41);
    for (const Zelbi &zelbi : zelbis)
        QVERIFY(zelbi.title().startsWith(QLatin1String("held")) || zelbi.zelbiId() == 1);
    Zelbi zelbi = makeZelbi(200, -1, QStringLiteral("now the writer"));
    QVERIFY(BZXFile::saveModel(zelbi, QSqlDatabase()));
    m_store->close();
    QCOMPARE(RawFile(file).rows(QStringLiteral("SELECT zelbiId FROM tbl_zelbi")).size(), 42);
}

void TestBZXFileOpen::filesAndPlaces_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("opens");

    QTest::newRow("newer version") << "newer"
                                   << "newer.bzx was saved by a newer version of Velkaro (project format 6). This "
                                      "version (2.1) opens project formats up to 5: open the project with the "
                                      "newer version of Velkaro."
                                   << false;
    QTest::newRow("truncated") << "truncated"
                               << "truncated.bzx is damaged: it is incomplete or its contents are broken. Open a "
                                  "backup copy of the project instead."
                               << false;
    QTest::newRow("random bytes") << "random" << "random.bzx is not a Velkaro project." << false;
    QTest::newRow("foreign tables") << "foreign" << "foreign.bzx is not a Velkaro project." << false;
    QTest::newRow("empty file") << "empty" << "empty.bzx is empty: it holds no project." << false;
    QTest::newRow("wrong password") << "password" << "Incorrect password" << false;
    QTest::newRow("missing file") << "missing" << "missing.bzx does not exist." << false;
    QTest::newRow("read-only file") << "readonly-file" << "The project file is read-only." << true;
    QTest::newRow("read-only folder") << "readonly-folder" << "The folder holding the project cannot be written."
                                      << true;
}

// What the user is told for each kind of file and place, whether an edit is possible, and
// that a refused or read-only file is left byte for byte as it was, its time included.
void TestBZXFileOpen::filesAndPlaces()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QFETCH(bool, opens);
    const QString folder = path(kind);
    QVERIFY(QDir().mkpath(folder));
    const QString name = (kind.startsWith(QLatin1String("readonly")) ? QStringLiteral("project") : kind)
            + QStringLiteral(".bzx");
    const QString file = folder + QLatin1Char('/') + name;
    QString password;
    if (kind == QLatin1String("newer") || kind.startsWith(QLatin1String("readonly"))) {
        createProject(file, QString(), 2);
        if (kind == QLatin1String("newer"))
            QVERIFY(RawFile(file).exec(QStringLiteral("UPDATE tbl_preference SET value = '6' WHERE key = '___db_version'")));
    } else if (kind == QLatin1String("truncated")) {
        createProject(file, QString(), 40);
        const QByteArray whole = fileBytes(file);
        QFile cut(file);
        QVERIFY(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
        cut.write(whole.left(whole.size() / 2));
    } else if (kind == QLatin1String("random")) {
        QFile random(file);
        QVERIFY(random.open(QIODevice::WriteOnly));
        for (int i = 0; i < 4096; ++i)
            random.putChar(char((i * 7919 + 13) % 251));
    } else if (kind == QLatin1String("foreign")) {
        RawFile raw(file);
        QVERIFY(raw.exec(QStringLiteral("CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT)")));
        QVERIFY(raw.exec(QStringLiteral("INSERT INTO notes (text) VALUES ('keep me')")));
    } else if (kind == QLatin1String("empty")) {
        QFile empty(file);
        QVERIFY(empty.open(QIODevice::WriteOnly));
    } else if (kind == QLatin1String("password")) {
        createProject(file, QStringLiteral("right"), 1);
        password = QStringLiteral("wrong");
    }
    // Older times, so that a write in the same second would still show.
    QVERIFY(kind == QLatin1String("missing") || setOldTime(file));
    std::unique_ptr<ReadOnlyPlace> readOnly;
    if (kind.startsWith(QLatin1String("readonly"))) {
        readOnly = std::make_unique<ReadOnlyPlace>(kind == QLatin1String("readonly-file") ? file : folder);
        if (!readOnly->isReadOnly())
            QSKIP("This platform offers no way to make a place read-only for this user");
    }
    const FileState before(file);

    // What the opening dialog learns before it opens anything.
    const QVariantMap inspected = m_store->inspectProject(file, password);
    QCOMPARE(inspected.value(QStringLiteral("canOpen")).toBool(), opens);
    if (!opens)
        QCOMPARE(inspected.value(QStringLiteral("message")).toString(), message);
    QCOMPARE(FileState(file), before);

    LockAnswerer answerer(m_store, false);
    QCOMPARE(openAndSettle(file, password), opens);
    QCOMPARE(answerer.asked, 0);
    QCOMPARE(m_store->isOpened(), opens);
    if (opens) {
        QVERIFY(m_store->isReadOnly());
        QCOMPARE(m_store->readOnlyReason(), message);
        QCOMPARE(Zelbi::findAll().size(), 2);
        Zelbi zelbi = makeZelbi(3, -1, QStringLiteral("not written"));
        QVERIFY(!BZXFile::saveModel(zelbi, QSqlDatabase()));
        m_store->close();
    } else {
        QCOMPARE(m_store->getLastOpenMessage(), message);
        QVERIFY(!m_store->getLastOpenError().isEmpty());
    }
    QCOMPARE(FileState(file), before);
    if (readOnly)
        readOnly->restore();
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System),
             kind == QLatin1String("missing") ? QStringList() : QStringList{name});
}

void TestBZXFileOpen::saveAsContinuesInTheCopy()
{
    const QString file = path(QStringLiteral("original.bzx"));
    createProject(file, QStringLiteral("pw"), 2, 4);
    QVERIFY(openAndSettle(file, QStringLiteral("pw")));
    QuestionAnswer answer = makeAnswer(1, 4, 1, QStringLiteral("kept under the password"));
    QVERIFY(BZXFile::saveModel(answer, QSqlDatabase()));

    QVERIFY(m_store->saveAs(path(QStringLiteral("copy"))));
    const QString copy = path(QStringLiteral("copy.bzx"));
    QVERIFY(QFile::exists(copy));
    QVERIFY(m_store->isOpened());
    QCOMPARE(m_store->fileName(), QStringLiteral("copy.bzx"));
    QVERIFY(!m_store->passwordHash().isEmpty());
    QCOMPARE(m_store->getPreference(lockKey, QVariant()).toString(), QStringLiteral("1"));
    QCOMPARE(preferenceIn(file, lockKey).toString(), QStringLiteral("0"));
    QCOMPARE(QuestionAnswer::findAll().value(0).answer(), QStringLiteral("kept under the password"));
    m_store->waitForProjectTasks();
    QTRY_COMPARE_WITH_TIMEOUT(m_store->zelbiModelAccess()->records().size(), 2, TestWaits::generousMs);

    m_store->close();
    QCOMPARE(preferenceIn(copy, lockKey).toString(), QStringLiteral("0"));
    QCOMPARE(preferenceIn(file, lockKey).toString(), QStringLiteral("0"));
    for (const QString &table : {QStringLiteral("tbl_preference"), QStringLiteral("tbl_zelbi"),
                                 QStringLiteral("tbl_source"), QStringLiteral("tbl_question"),
                                 QStringLiteral("tbl_question_answer")}) {
        const QString select = QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(table);
        QCOMPARE(RawFile(copy).rows(select), RawFile(file).rows(select));
    }

    // An extension in any letter case counts.
    QVERIFY(openAndSettle(copy, QStringLiteral("pw")));
    QVERIFY(m_store->saveAs(path(QStringLiteral("upper.BZX"))));
    QCOMPARE(m_store->fileName(), QStringLiteral("upper.BZX"));
}

void TestBZXFileOpen::saveAsRefusals()
{
    const QString file = path(QStringLiteral("refusals.bzx"));
    QVERIFY(!m_store->saveAs(path(QStringLiteral("nothing-open.bzx"))));
    createProject(file, QString(), 1);
    const QString occupied = path(QStringLiteral("occupied.bzx"));
    {
        QFile standing(occupied);
        QVERIFY(standing.open(QIODevice::WriteOnly));
        standing.write("not a project");
    }
    QVERIFY(openAndSettle(file));

    QVERIFY(!m_store->saveAs(file));
    QVERIFY(!m_store->saveAs(path(QStringLiteral("refusals"))));
    QVERIFY(m_store->isOpened());

    // A file standing at the target is neither replaced nor opened.
    QVERIFY(!m_store->saveAs(occupied));
    QVERIFY(m_store->getLastOpenError().contains(QStringLiteral("occupied.bzx")));
    QCOMPARE(m_store->getLastWriteError(), QStringLiteral("A file named \"occupied.bzx\" already exists, and saving "
                                                          "as never replaces a file. Choose another name."));
    QVERIFY(m_store->isOpened());
    QCOMPARE(m_store->fileName(), QStringLiteral("refusals.bzx"));
    QCOMPARE(fileBytes(occupied), QByteArray("not a project"));
    QCOMPARE(Zelbi::findAll().size(), 1);
}

void TestBZXFileOpen::writesOntoAHeldProjectAreRefused_data()
{
    QTest::addColumn<QString>("write");
    QTest::newRow("structure export") << "structure";
    QTest::newRow("sources export") << "sources";
    QTest::newRow("save as") << "save as";
}

// Another program has the project open: no copy of this one is written over it, the
// refusal names who has it, and every edit the other program makes afterwards is stored.
void TestBZXFileOpen::writesOntoAHeldProjectAreRefused()
{
    QFETCH(QString, write);
    const QString held = path(QStringLiteral("held-by-another-%1.bzx").arg(write).replace(QLatin1Char(' '), QLatin1Char('-')));
    const QString mine = path(QStringLiteral("mine-%1.bzx").arg(write).replace(QLatin1Char(' '), QLatin1Char('-')));
    createProject(held, QString(), 1, 7);
    createProject(mine, QString(), 3);
    HolderProcess other;
    QVERIFY(other.start({held, QStringLiteral("5"), QStringLiteral("100")}));
    QCOMPARE(other.said(), QByteArray("open writable"));
    const QByteArray before = fileBytes(held);

    QVERIFY(openAndSettle(mine));
    bool written = true;
    if (write == QLatin1String("structure"))
        written = m_store->exportBZXStructure(held);
    else if (write == QLatin1String("sources"))
        written = m_store->exportBZXSources(held);
    else
        written = m_store->saveAs(held);
    QVERIFY(!written);
    const QString holder = QFileInfo(ProjectLock::lockPath(held)).owner() + QStringLiteral(" on the computer ")
            + QSysInfo::machineHostName();
    QCOMPARE(m_store->getLastWriteError(),
             QStringLiteral("held-by-another-%1.bzx is open in Velkaro for %2, so it is not replaced. Close it there "
                            "first, or choose another name.")
                     .arg(QString(write).replace(QLatin1Char(' '), QLatin1Char('-')), holder));
    // This program goes on in its own project.
    QCOMPARE(m_store->fileName(), QFileInfo(mine).fileName());
    QCOMPARE(Zelbi::findAll().size(), 3);
    QCOMPARE(fileBytes(held), before);

    QCOMPARE(other.ask("add 20 200"), QByteArray("stored 20"));
    m_store->close();
    RawFile file(held);
    QCOMPARE(file.rows(QStringLiteral("SELECT zelbiId FROM tbl_zelbi")).size(), 26);
    QCOMPARE(file.rows(QStringLiteral("SELECT sourceId FROM tbl_source")).size(), 1);
}

void TestBZXFileOpen::failedWritesSayWhy_data()
{
    QTest::addColumn<QString>("write");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("message");
    const QString exists = QStringLiteral("A file named \"standing.bzx\" already exists, and saving as never replaces "
                                          "a file. Choose another name.");
    QTest::newRow("save as, a file of that name") << "save as" << "standing.bzx" << exists;
    QTest::newRow("save as, a name without the extension") << "save as" << "standing" << exists;
    QTest::newRow("save as, the project itself") << "save as" << "own.bzx"
                                                 << "own.bzx is the open project itself: choose another name.";
    // The file and the system's reason, never an internal name.
    const QString noFolder = QStringLiteral("%1/missing/copy.bzx cannot be written: No such file or directory.");
    QTest::newRow("save as, no such folder") << "save as" << "missing/copy.bzx" << noFolder;
    QTest::newRow("save as, nothing open") << "save as, closed" << "copy.bzx" << "No project is open.";
    QTest::newRow("structure, no such folder") << "structure" << "missing/copy.bzx" << noFolder;
    QTest::newRow("sources, no such folder") << "sources" << "missing/copy.bzx" << noFolder;
    QTest::newRow("sources, nothing open") << "sources, closed" << "copy.bzx" << "No project is open.";
}

// Every write that fails says why, in words the window shows: never an empty message.
void TestBZXFileOpen::failedWritesSayWhy()
{
    QFETCH(QString, write);
    QFETCH(QString, target);
    QFETCH(QString, message);
    const QString folder = path(QStringLiteral("failed-writes-%1").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')).remove(QLatin1Char(',')));
    QVERIFY(QDir().mkpath(folder));
    const QString own = folder + QStringLiteral("/own.bzx");
    createProject(own, QString(), 1);
    QVERIFY(writeBytes(folder + QStringLiteral("/standing.bzx"), "the user's own file"));
    if (!write.endsWith(QLatin1String("closed")))
        QVERIFY(openAndSettle(own));
    const QString to = folder + QLatin1Char('/') + target;
    bool written = true;
    if (write.startsWith(QLatin1String("save as")))
        written = m_store->saveAs(to);
    else if (write.startsWith(QLatin1String("structure")))
        written = m_store->exportBZXStructure(to);
    else
        written = m_store->exportBZXSources(to);
    QVERIFY(!written);
    const QString said = m_store->getLastWriteError();
    QVERIFY(!said.trimmed().isEmpty());
    if (!message.isEmpty())
        QCOMPARE(said, message.contains(QLatin1String("%1")) ? message.arg(QDir::toNativeSeparators(folder)) : message);
    QCOMPARE(fileBytes(folder + QStringLiteral("/standing.bzx")), QByteArray("the user's own file"));
    QCOMPARE(m_store->isOpened(), !write.endsWith(QLatin1String("closed")));
    m_store->close();
    // Nothing was left beside the files: no lock file, no work file.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System),
             (QStringList{QStringLiteral("own.bzx"), QStringLiteral("standing.bzx")}));
}

void TestBZXFileOpen::writesOntoAProjectShownReadOnlyAreRefused_data()
{
    QTest::addColumn<QString>("write");
    QTest::newRow("structure export") << "structure";
    QTest::newRow("sources export") << "sources";
    QTest::newRow("save as") << "save as";
    QTest::newRow("new project") << "new project";
}

// Another program shows the project read-only (this one had it open for writing): no copy
// and no new project replaces it under that program, the refusal names who has it open,
// and once that program has ended the same write goes through.
void TestBZXFileOpen::writesOntoAProjectShownReadOnlyAreRefused()
{
    QFETCH(QString, write);
    const QString tag = QString(write).replace(QLatin1Char(' '), QLatin1Char('-'));
    const QString shown = path(QStringLiteral("shown-%1.bzx").arg(tag));
    const QString mine = path(QStringLiteral("shown-mine-%1.bzx").arg(tag));
    createProject(shown, QString(), 2, 7);
    QVERIFY(openAndSettle(shown));
    auto reader = std::make_unique<HolderProcess>();
    QVERIFY(reader->start({shown, QStringLiteral("0")}));
    QCOMPARE(reader->said(), QByteArray("open read-only"));
    // This program moves on to a copy; the other still shows the original.
    QVERIFY(m_store->saveAs(mine));
    const QByteArray before = fileBytes(shown);

    const auto writeOnto = [&] {
        if (write == QLatin1String("structure"))
            return m_store->exportBZXStructure(shown);
        if (write == QLatin1String("sources"))
            return m_store->exportBZXSources(shown);
        if (write == QLatin1String("save as"))
            return m_store->saveAs(shown);
        return m_store->openFile(shown, true, QString(), false);
    };
    QVERIFY(!writeOnto());
    const QString who = WorkFilesPlatform::processUser(QCoreApplication::applicationPid())
            + QStringLiteral(" on the computer ") + QSysInfo::machineHostName();
    if (write == QLatin1String("new project"))
        QCOMPARE(m_store->getLastOpenError(),
                 QStringLiteral("The project is open read-only in Velkaro for %1 and cannot be replaced.").arg(who));
    else
        QCOMPARE(m_store->getLastWriteError(),
                 QStringLiteral("shown-%1.bzx is open read-only in Velkaro for %2, so it is not replaced. Close it "
                                "there first, or choose another name.")
                         .arg(tag, who));
    QCOMPARE(fileBytes(shown), before);
    QVERIFY(!QFileInfo::exists(ProjectLock::lockPath(shown)));

    // The reader ends: nothing keeps the write from going through (save as never replaces
    // a file, so it writes beside it).
    reader.reset();
    if (write == QLatin1String("save as")) {
        QVERIFY(m_store->saveAs(path(QStringLiteral("shown-later-%1.bzx").arg(tag))));
    } else {
        if (!m_store->isOpened())
            QVERIFY(openAndSettle(mine));
        QVERIFY2(writeOnto(), qPrintable(m_store->getLastWriteError() + m_store->getLastOpenError()));
        QVERIFY(fileBytes(shown) != before);
    }
}

// A window that only reads a project saves, as a copy, the project it shows: the file at
// its path was replaced meanwhile (by a program that takes no lock), and the copy still
// holds every row the window showed.
void TestBZXFileOpen::readOnlySaveAsCopiesWhatTheWindowShows()
{
    const QString file = path(QStringLiteral("replaced-under-reader.bzx"));
    const QString other = path(QStringLiteral("replacement.bzx"));
    const QString copy = path(QStringLiteral("reader-copy.bzx"));
    createProject(file, QString(), 3, 7);
    createProject(other);
    HolderProcess writer;
    QVERIFY(writer.start({file, QStringLiteral("5"), QStringLiteral("100")}));
    QCOMPARE(writer.said(), QByteArray("open writable"));
    LockAnswerer answerer(m_store, true);
    QVERIFY(openAndSettle(file));
    QVERIFY(m_store->isReadOnly());
    QCOMPARE(Zelbi::findAll().size(), 8);

    QVERIFY(::rename(QFile::encodeName(other).constData(), QFile::encodeName(file).constData()) == 0);
    QCOMPARE(RawFile(file).rows(QStringLiteral("SELECT zelbiId FROM tbl_zelbi")).size(), 0);

    QVERIFY2(m_store->saveAs(copy), qPrintable(m_store->getLastWriteError()));
    QVERIFY(!m_store->isReadOnly());
    QCOMPARE(Zelbi::findAll().size(), 8);
    m_store->close();
    RawFile saved(copy);
    QCOMPARE(saved.rows(QStringLiteral("SELECT zelbiId FROM tbl_zelbi")).size(), 8);
    QCOMPARE(saved.rows(QStringLiteral("SELECT sourceId FROM tbl_source")).size(), 1);
    QCOMPARE(saved.preference(lockKey).toString(), QStringLiteral("0"));
}

void TestBZXFileOpen::writesIntoAnUnwritableFolderNameTheReason_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::newRow("structure export") << QByteArray("structure");
    QTest::newRow("sources export") << QByteArray("sources");
    QTest::newRow("save as") << QByteArray("saveas");
    QTest::newRow("new project") << QByteArray("new");
}

// A copy or a new project in a folder the user may not write names the file and the
// system's reason. The superuser may write anywhere, so the program then runs as an ordinary user.
void TestBZXFileOpen::writesIntoAnUnwritableFolderNameTheReason()
{
    QFETCH(QByteArray, command);
    const bool superuser = ::geteuid() == 0;
    if (superuser && QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        QSKIP("The superuser needs setpriv to run the program as an ordinary user");
    // Reachable by that user: the test's own folder is private.
    QTemporaryDir base(QDir::tempPath() + QStringLiteral("/velkaro-unwritable-XXXXXX"));
    QVERIFY(base.isValid());
    const QString project = base.filePath(QStringLiteral("work/project.bzx"));
    const QString closed = base.filePath(QStringLiteral("closed"));
    QVERIFY(QDir().mkpath(base.filePath(QStringLiteral("work"))) && QDir().mkpath(closed));
    QVERIFY(QDir().mkpath(base.filePath(QStringLiteral("cache"))));
    createProject(project, QString(), 2, 7);
    for (const QString &open : {base.path(), base.filePath(QStringLiteral("work")), base.filePath(QStringLiteral("cache"))})
        QVERIFY(::chmod(QFile::encodeName(open).constData(), 0777) == 0);
    QVERIFY(::chmod(QFile::encodeName(project).constData(), 0666) == 0);
    QVERIFY(::chmod(QFile::encodeName(closed).constData(), 0555) == 0);

    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), base.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), base.filePath(QStringLiteral("cache")));
    program.setProcessEnvironment(environment);
    QStringList arguments{project, QStringLiteral("0")};
    if (superuser) {
        arguments.prepend(QStringLiteral(VELKARO_PROJECT_HOLDER));
        arguments = QStringList{QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                                QStringLiteral("--clear-groups")} + arguments;
        program.start(QStringLiteral("setpriv"), arguments);
    } else {
        program.start(QStringLiteral(VELKARO_PROJECT_HOLDER), arguments);
    }
    QVERIFY(program.waitForStarted(30000));
    const auto line = [&program] {
        QByteArray said;
        while (!said.contains('\n') && program.waitForReadyRead(60000))
            said += program.readAllStandardOutput();
        return said.trimmed();
    };
    const QByteArray opened = line();
    if (opened.isEmpty())
        QSKIP("The program cannot run as an ordinary user here (the build folder is out of its reach)");
    QCOMPARE(opened, QByteArray("open writable"));
    const QString target = closed + QStringLiteral("/copy.bzx");
    program.write(command + ' ' + QFile::encodeName(target) + '\n');
    QCOMPARE(QString::fromLocal8Bit(line()),
             QStringLiteral("refused %1 cannot be written: Permission denied.").arg(QDir::toNativeSeparators(target)));
    program.kill();
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(QDir(closed).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

void TestBZXFileOpen::lockQuestionNamesTheHolderTheLockFileShows_data()
{
    QTest::addColumn<QString>("lockFile");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("holder");
    QTest::addColumn<QString>("readOnlyReason");
    const QString user = QFileInfo(m_dir.path()).owner();
    const QString host = QSysInfo::machineHostName();
    const QString elsewhere = QStringLiteral("The project is open in another window.");
    const QString unchecked = QStringLiteral("The project's lock file cannot be checked, so whether another program "
                                             "has it open cannot be told.");
    QTest::newRow("the running holder's") << "holder" << "openElsewhere" << user + " on the computer " + host
                                          << elsewhere;
    QTest::newRow("a holder that has ended, kept while another holds the file")
            << "ended" << "openElsewhere" << QString() << elsewhere;
    QTest::newRow("rewritten since for another computer")
            << "another computer" << "openElsewhere" << user + " on the computer lab-7" << elsewhere;
    QTest::newRow("one that cannot be read") << "garbage" << "lockUnverified" << QString() << unchecked;
}

// The question names the holder that the lock file shows when it is asked, and only a
// holder that may really have the project; otherwise it says that cannot be told. After
// "Open read-only" the reason given is the one that holds.
void TestBZXFileOpen::lockQuestionNamesTheHolderTheLockFileShows()
{
    QFETCH(QString, lockFile);
    QFETCH(QString, question);
    QFETCH(QString, holder);
    QFETCH(QString, readOnlyReason);
    const QString file = path(QStringLiteral("holder-%1.bzx").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')).remove(QLatin1Char(',')));
    createProject(file, QString(), 1);
    const QString lock = ProjectLock::lockPath(file);
    HolderProcess other;
    if (lockFile == QLatin1String("garbage")) {
        QVERIFY(RawFile(file).exec(QStringLiteral("UPDATE tbl_preference SET value = '1' WHERE key = ?"), {lockKey}));
        QVERIFY(writeBytes(lock, "these bytes are no lock\n"));
    } else {
        QVERIFY(other.start({file, QStringLiteral("0")}));
        QCOMPARE(other.said(), QByteArray("open writable"));
        if (lockFile == QLatin1String("ended"))
            QVERIFY(writeBytes(lock, lockContents(endedProcess(), QSysInfo::machineHostName())));
        else if (lockFile == QLatin1String("another computer"))
            QVERIFY(writeBytes(lock, lockContents(QCoreApplication::applicationPid(), QStringLiteral("lab-7"))));
    }

    LockAnswerer answerer(m_store, true);
    QVERIFY(openAndSettle(file));
    QCOMPARE(answerer.asked, 1);
    QCOMPARE(answerer.question, question);
    QCOMPARE(answerer.holder, holder);
    QVERIFY(m_store->isReadOnly());
    QCOMPARE(m_store->readOnlyReason(), readOnlyReason);
}

// A view stores its pending edit on aboutToClose: the edit must reach the file, whether the
// project is closed or replaced by another.
void TestBZXFileOpen::aboutToCloseComesWhileTheProjectCanBeWritten()
{
    const QString first = path(QStringLiteral("first.bzx"));
    const QString second = path(QStringLiteral("second.bzx"));
    createProject(first);
    createProject(second);
    int announced = 0;
    const QMetaObject::Connection storing = connect(m_store, &BZXFile::aboutToClose, this, [this, &announced] {
        ++announced;
        QVERIFY(m_store->isOpened());
        m_store->savePreference(QStringLiteral("Test.Pending"), QStringLiteral("stored %1").arg(announced));
    });

    QVERIFY(openAndSettle(first));
    m_store->close();
    QCOMPARE(announced, 1);
    QVERIFY(openAndSettle(first));
    QCOMPARE(m_store->getPreference(QStringLiteral("Test.Pending"), QString()).toString(), QStringLiteral("stored 1"));
    QVERIFY(m_store->openFile(second, false, QString(), false));
    QCOMPARE(announced, 2);
    m_store->waitForProjectTasks();
    disconnect(storing);
    QVERIFY(openAndSettle(first));
    QCOMPARE(m_store->getPreference(QStringLiteral("Test.Pending"), QString()).toString(), QStringLiteral("stored 2"));
    m_store->close();
    QCOMPARE(announced, 2);
}

void TestBZXFileOpen::openingRightAfterClosingKeepsTheNewProject()
{
    const QString first = path(QStringLiteral("first.bzx"));
    const QString second = path(QStringLiteral("second.bzx"));
    createProject(first, QString(), 2, 9);
    createProject(second, QString(), 3, 7);
    QAbstractItemModel *zelbis = m_store->zelbiModelAccess()->itemModel();
    QAbstractItemModel *sources = m_store->sourceModelAccess()->itemModel();

    QVERIFY(openAndSettle(first));
    QTRY_COMPARE_WITH_TIMEOUT(sources->rowCount(), 1, TestWaits::generousMs);
    m_store->close();
    QVERIFY(m_store->openFile(second, false, QString(), false));
    m_store->waitForProjectTasks();

    QTRY_COMPARE_WITH_TIMEOUT(zelbis->rowCount(), 3, TestWaits::generousMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_store->sourceModelAccess()->records().value(0).sourceId(), 7, TestWaits::generousMs);
    QCOMPARE(IdManager::instance().maxZelbiId(), 3);
    QCOMPARE(IdManager::instance().maxSourceId(), 7);
    QCOMPARE(IdManager::instance().maxQuestionId(), 1);
    // Whatever the first project's close still had queued has run by now.
    QTest::qWait(100);
    QCOMPARE(zelbis->rowCount(), 3);
    QCOMPARE(sources->rowCount(), 1);
    QCOMPARE(IdManager::instance().maxZelbiId(), 3);
}

// The views wait for a model's first rows of a project; after a close the next project's
// rows must be announced again, and none before they are there.
void TestBZXFileOpen::eachOpenedProjectAnnouncesItsFirstRows()
{
    const QString first = path(QStringLiteral("announce-a.bzx"));
    const QString second = path(QStringLiteral("announce-b.bzx"));
    createProject(first, QString(), 2, 9);
    createProject(second, QString(), 3, 7);
    // The models that get rows from these projects: an empty list is not announced.
    const QList<QObject *> models{m_store->getZelbiModel(), m_store->getSourceModel(), m_store->getQuestionModel()};
    for (const QString &file : {first, second, first}) {
        QList<std::shared_ptr<QSignalSpy>> announced;
        for (QObject *model : models) {
            auto *list = qobject_cast<IModelListBase *>(model);
            QVERIFY(list);
            // The close reaches the models through their thread's events.
            QTRY_VERIFY2_WITH_TIMEOUT(!list->isInitialDataSet(), model->metaObject()->className(),
                TestWaits::generousMs);
            announced.append(std::make_shared<QSignalSpy>(list, &IModelListBase::initialDataSet));
        }
        QVERIFY(openAndSettle(file));
        for (const auto &spy : qAsConst(announced))
            QTRY_COMPARE_WITH_TIMEOUT(spy->count(), 1, TestWaits::generousMs);
        QTRY_COMPARE_WITH_TIMEOUT(m_store->zelbiModelAccess()->itemModel()->rowCount(), file == first ? 2 : 3,
            TestWaits::generousMs);
        m_store->close();
        m_store->waitForProjectTasks();
        for (const auto &spy : qAsConst(announced))
            QCOMPARE(spy->count(), 1);
    }
}

void TestBZXFileOpen::refusedFilesStayUntouched_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("errorCode");

    QTest::newRow("newer version") << QStringLiteral("UPDATE tbl_preference SET value = '6' WHERE key = '___db_version'")
                                   << QStringLiteral("[301]");
    QTest::newRow("older than supported")
            << QStringLiteral("UPDATE tbl_preference SET value = '2' WHERE key = '___db_version'")
            << QStringLiteral("[302]");
    // Another program's file that happens to have a preference table.
    QTest::newRow("foreign tables") << QString() << QStringLiteral("[303]");
}

void TestBZXFileOpen::refusedFilesStayUntouched()
{
    QFETCH(QString, sql);
    QFETCH(QString, errorCode);
    const QString file = path(QStringLiteral("refused-%1.bzx").arg(QTest::currentDataTag()));
    if (sql.isEmpty()) {
        RawFile raw(file);
        QVERIFY(raw.exec(QStringLiteral("CREATE TABLE tbl_preference (key TEXT PRIMARY KEY, value TEXT)")));
        QVERIFY(raw.exec(QStringLiteral("CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT)")));
        QVERIFY(raw.exec(QStringLiteral("INSERT INTO notes (text) VALUES ('keep me')")));
    } else {
        createProject(file, QString(), 2);
        QVERIFY(RawFile(file).exec(sql));
    }
    const QByteArray before = fileBytes(file);

    QVERIFY(!openAndSettle(file));
    QVERIFY2(m_store->getLastOpenError().startsWith(errorCode), qPrintable(m_store->getLastOpenError()));
    QVERIFY(!m_store->isOpened());
    QCOMPARE(fileBytes(file), before);
    QVERIFY(!QFileInfo::exists(file + QStringLiteral("-journal")));
}

void TestBZXFileOpen::upgradeBackupIsTheFileBeforeOpening_data()
{
    QTest::addColumn<int>("version");
    QTest::newRow("version 3") << 3;
    QTest::newRow("version 4") << 4;
}

void TestBZXFileOpen::upgradeBackupIsTheFileBeforeOpening()
{
    QFETCH(int, version);
    const QString file = path(QStringLiteral("old-%1.bzx").arg(version));
    createProject(file, QString(), 2, 5);
    QVERIFY(RawFile(file).exec(QStringLiteral("UPDATE tbl_preference SET value = ? WHERE key = '___db_version'"),
                               {QString::number(version)}));
    const QByteArray before = fileBytes(file);

    QVERIFY(openAndSettle(file));
    QCOMPARE(preferenceIn(file, QStringLiteral("___db_version")).toString(), QStringLiteral("5"));
    QCOMPARE(preferenceIn(file, lockKey).toString(), QStringLiteral("1"));
    // The upgraded file that took the old one's place is held, whatever name reaches it.
    {
        bool busy = false;
        WorkFilesPlatform::unlockFile(WorkFilesPlatform::lockFile(file, &busy));
        QVERIFY(busy);
    }
    const QStringList backups = QDir(m_dir.path()).entryList({QFileInfo(file).fileName() + QStringLiteral(".bak_*")});
    QCOMPARE(backups.size(), 1);
    const QString backup = m_dir.filePath(backups.first());
    QCOMPARE(fileBytes(backup), before);
    // Restored, the backup opens without asking whether the file is open elsewhere.
    m_store->close();
    m_store->waitForProjectTasks();
    QVERIFY(QFile::remove(file));
    QVERIFY(QFile::copy(backup, file));
    LockAnswerer answerer(m_store, false);
    QVERIFY(openAndSettle(file));
    QCOMPARE(answerer.asked, 0);
}

void TestBZXFileOpen::idsDrawnWhileOpeningAreFree()
{
    const QString file = path(QStringLiteral("ids.bzx"));
    createProject(file, QString(), 3, 7);
    QCOMPARE(IdManager::instance().maxZelbiId(), 0);

    // An edit as early as the user can make one: at the first turn of the event loop.
    int drawn = 0;
    QTimer::singleShot(0, [&drawn] { drawn = IdManager::instance().nextZelbiId(); });
    QVERIFY(openAndSettle(file));
    QCOMPARE(drawn, 4);
    QCOMPARE(IdManager::instance().nextZelbiId(), 5);
    QCOMPARE(IdManager::instance().maxSourceId(), 7);
}

// isOpened's notification comes with the close itself, when isOpened reads false, and
// once per close; the models' emptying follows with fileClosed.
void TestBZXFileOpen::closeAnnouncesTheClosedState()
{
    const QString file = m_dir.filePath(QStringLiteral("announced.bzx"));
    QVERIFY(m_store->openFile(file, true, QString(), false));
    m_store->waitForProjectTasks();
    QVERIFY(m_store->isOpened());

    QList<bool> openedWhenAnnounced;
    const auto connection = connect(m_store, &BZXFile::isOpenedChanged, this,
                                    [this, &openedWhenAnnounced] { openedWhenAnnounced.append(m_store->isOpened()); });
    QSignalSpy closed(m_store, &BZXFile::fileClosed);
    m_store->close();
    QCOMPARE(openedWhenAnnounced, QList<bool>{false});
    m_store->waitForProjectTasks();
    QTRY_COMPARE_WITH_TIMEOUT(closed.count(), 1, TestWaits::generousMs);

    // Opening another project over an open one announces its close and its open.
    QVERIFY(m_store->openFile(file, false, QString(), false));
    m_store->waitForProjectTasks();
    openedWhenAnnounced.clear();
    QVERIFY(m_store->openFile(file, false, QString(), false));
    m_store->waitForProjectTasks();
    QCOMPARE(openedWhenAnnounced, (QList<bool>{false, true}));
    disconnect(connection);
}

QTEST_GUILESS_MAIN(TestBZXFileOpen)
#include "tst_bzxfileopen.moc"
