#include "workfiles.h"

#include "workfilesplatform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether the path is there, looked at through its raw bytes.
bool present(const QByteArray &path)
{
    struct stat info;
    return ::lstat(path.constData(), &info) == 0;
}

bool present(const QString &path)
{
    return present(QFile::encodeName(path));
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The user's own files that no list may make the program remove.
struct UsersFiles {
    explicit UsersFiles(const QString &home)
        : documents(home + QStringLiteral("/Documents")), notes(home + QStringLiteral("/notes.txt"))
    {
        QDir().mkpath(documents);
        writeFile(documents + QStringLiteral("/study.bzx"), "project");
        writeFile(notes, "notes");
    }
    bool intact() const
    {
        return QFileInfo::exists(documents + QStringLiteral("/study.bzx")) && QFileInfo::exists(notes);
    }
    QString documents;
    QString notes;
};

// The computer's name as the list folder's name holds it.
QString hostFolderName()
{
    QString host = QSysInfo::machineHostName();
    host.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    return host;
}

} // namespace

class TestWorkFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void removedOnTheNormalPathWhateverTheNames();
    void newFilesArePrivateListedAndNeverInTheWorkingFolder();
    void listsKeepEachPathExactly();
    void killedProgramsFilesGoAtTheNextStart();
    void listsRemoveNothingButWorkFiles();
    void foldersOthersCanReachAreNotUsed_data();
    void foldersOthersCanReachAreNotUsed();
    void killedRunsReportFolderGoesAfterALogout();
    void groupWritableUmaskStillGivesPrivateFolders_data();
    void groupWritableUmaskStillGivesPrivateFolders();
    void privateGroupIsTheUsersAlone_data();
    void privateGroupIsTheUsersAlone();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString temporary(const QString &name) const { return path(QStringLiteral("tmp/") + name); }
    bool startHolder(QProcess &holder, const QStringList &arguments);
    // A holder that lists the paths, ended as by a crash.
    bool listAndCrash(const QStringList &paths);

    QTemporaryDir m_dir;
};

void TestWorkFiles::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // This test's own temporary folder, which the programs it starts inherit: the work
    // file lists of other programs on the machine stay out of it.
    QVERIFY(QDir().mkpath(path(QStringLiteral("tmp"))));
    qputenv("TMPDIR", QFile::encodeName(path(QStringLiteral("tmp"))));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(path(QStringLiteral("cache"))));
    // In the user's own cache folder, made when it is not there yet; one folder per computer.
    QCOMPARE(WorkFiles::listFolder(), path(QStringLiteral("cache/velkaro-work-") + hostFolderName()));
    QCOMPARE(WorkFiles::problem(), QString());
    // Readable and writable by this user alone.
    QCOMPARE(QFileInfo(WorkFiles::listFolder()).permissions(),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser
                     | QFile::ExeUser);
}

bool TestWorkFiles::startHolder(QProcess &holder, const QStringList &arguments)
{
    holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    holder.start(QStringLiteral(VELKARO_WORK_FILE_HOLDER), arguments);
    if (!holder.waitForStarted(30000))
        return false;
    QByteArray said;
    while (!said.contains('\n') && holder.waitForReadyRead(60000))
        said += holder.readAllStandardOutput();
    return said.trimmed() == "ready";
}

bool TestWorkFiles::listAndCrash(const QStringList &paths)
{
    QProcess crashed;
    if (!startHolder(crashed, QStringList{QStringLiteral("--list")} + paths))
        return false;
    crashed.kill();
    return crashed.waitForFinished(30000);
}

void TestWorkFiles::removedOnTheNormalPathWhateverTheNames()
{
    const QString folder = path(QStringLiteral("unpacked"));
    QVERIFY(QDir().mkpath(folder));
    // Made through the raw bytes: Qt would turn the invalid bytes into other characters.
    const QByteArray oddName = QFile::encodeName(folder) + "/entry-\xff\xfe.xml";
    const int fd = ::open(oddName.constData(), O_CREAT | O_WRONLY, 0600);
    QVERIFY(fd >= 0);
    ::close(fd);
    QVERIFY(present(oddName));
    // Qt's own removal cannot reach such an entry.
    QVERIFY(!QDir(folder).removeRecursively());
    WorkFiles::add(folder);
    WorkFiles::remove(folder);
    QVERIFY(!present(QFile::encodeName(folder)));
}

// A work file and a copy are the user's alone and listed; without a temporary folder none is
// made, where Qt's temporary path would otherwise be empty and name the working folder.
void TestWorkFiles::newFilesArePrivateListedAndNeverInTheWorkingFolder()
{
    const QString made = WorkFiles::newFile(QStringLiteral("velkaro-read-XXXXXX.bzx"));
    QVERIFY(made.startsWith(temporary(QStringLiteral("velkaro-read-"))));
    QVERIFY(WorkFiles::listed().contains(made));
    QCOMPARE(QFileInfo(made).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
             QFile::Permissions());
    QFile original(path(QStringLiteral("original.bzx")));
    QVERIFY(original.open(QIODevice::WriteOnly) && original.write("project bytes") == 13);
    original.close();
    const QString copy = WorkFiles::copyOf(original.fileName(), QStringLiteral("velkaro-read-XXXXXX.bzx"));
    QVERIFY(WorkFiles::listed().contains(copy));
    QFile copied(copy);
    QVERIFY(copied.open(QIODevice::ReadOnly));
    QCOMPARE(copied.readAll(), QByteArray("project bytes"));
    WorkFiles::remove(made);
    WorkFiles::remove(copy);

    const QString working = QDir::currentPath();
    QVERIFY(QDir::setCurrent(path(QString())));
    qputenv("TMPDIR", QFile::encodeName(path(QStringLiteral("missing"))));
    const auto restore = qScopeGuard([&] {
        qputenv("TMPDIR", QFile::encodeName(path(QStringLiteral("tmp"))));
        QDir::setCurrent(working);
    });
    QString error;
    QCOMPARE(WorkFiles::newFile(QStringLiteral("velkaro-read-XXXXXX.bzx"), &error), QString());
    QCOMPARE(error, QStringLiteral("the temporary folder is missing"));
    QCOMPARE(WorkFiles::copyOf(original.fileName(), QStringLiteral("velkaro-read-XXXXXX.bzx")), QString());
    QCOMPARE(QDir(path(QString())).entryList({QStringLiteral("velkaro-read-*")}, QDir::Files), QStringList());
}

// A name holding a line break or a per cent sign comes back from the list as it went in.
void TestWorkFiles::listsKeepEachPathExactly()
{
    const QString odd = path(QStringLiteral("\nstudy 100%.bzx.upgrade_Ab12cd"));
    QProcess holder;
    QVERIFY(startHolder(holder, {odd}));
    QFile list(WorkFiles::listFolder() + QStringLiteral("/%1.list").arg(holder.processId()));
    QVERIFY(list.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = list.readAll().split('\n');
    QCOMPARE(lines.size(), 2);
    QCOMPARE(QFile::decodeName(QByteArray::fromPercentEncoding(lines.at(0))), odd);
    QCOMPARE(lines.at(1), QByteArray());
    holder.kill();
    QVERIFY(holder.waitForFinished(30000));
    QCOMPARE(WorkFiles::removeStale(), 1);
    QVERIFY(!present(odd));
}

void TestWorkFiles::killedProgramsFilesGoAtTheNextStart()
{
    const QString merged = path(QStringLiteral("target.bzx.part_ab12CD"));
    const QString unpacked = temporary(QStringLiteral("Velkaro_1_qdpx"));
    const QString report = temporary(QStringLiteral("VelkaroReport_x1Y2z3"));
    const QString copy = temporary(QStringLiteral("velkaro-read-Qw12er.bzx"));
    const QString running = path(QStringLiteral("other.bzx.part_cd34EF"));
    // An older project whose name begins with a line break, its upgrade cut off, in a
    // folder of the user's files.
    const QString downloads = path(QStringLiteral("Downloads"));
    QVERIFY(QDir().mkpath(downloads));
    QVERIFY(writeFile(downloads + QStringLiteral("/\nstudy.bzx"), "older project"));
    const QString upgrade = downloads + QStringLiteral("/\nstudy.bzx.upgrade_Zx98yw");
    QProcess killed;
    QVERIFY(startHolder(killed, {merged, unpacked + QLatin1Char('/'), report + QLatin1Char('/'), copy, upgrade}));
    QProcess alive;
    QVERIFY(startHolder(alive, {running}));
    QVERIFY(QFileInfo::exists(merged));
    QVERIFY(QFileInfo::exists(unpacked));
    QVERIFY(QFileInfo::exists(upgrade));
    // A link in a work folder leads out of it, to the user's files.
    const UsersFiles users(path(QStringLiteral("home")));
    QVERIFY(QFile::link(users.documents, report + QStringLiteral("/documents")));
    killed.kill();
    QVERIFY(killed.waitForFinished(30000));

    QCOMPARE(WorkFiles::removeStale(), 5);
    QVERIFY(!present(merged));
    QVERIFY(!present(unpacked));
    QVERIFY(!present(report));
    QVERIFY(!present(copy));
    QVERIFY(!present(upgrade));
    QVERIFY(users.intact());
    QCOMPARE(QDir(downloads).entryList(QDir::Files), QStringList{QStringLiteral("\nstudy.bzx")});
    // A program still running keeps its work files.
    QVERIFY(QFileInfo::exists(running));

    alive.kill();
    QVERIFY(alive.waitForFinished(30000));
    QCOMPARE(WorkFiles::removeStale(), 1);
    QVERIFY(!QFileInfo::exists(running));
    QCOMPARE(WorkFiles::removeStale(), 0);
}

// Whatever a list names, only the work files the program makes, where it makes them, go.
void TestWorkFiles::listsRemoveNothingButWorkFiles()
{
    const UsersFiles users(path(QStringLiteral("victim")));
    // Named as work files, but links, or in other places.
    const QString linkedReport = temporary(QStringLiteral("VelkaroReport_Lnk123"));
    QVERIFY(QFile::link(users.documents, linkedReport));
    const QString linkedCopy = temporary(QStringLiteral("velkaro-read-Lnk123.bzx"));
    QVERIFY(QFile::link(users.notes, linkedCopy));
    const QString awayReport = path(QStringLiteral("victim/VelkaroReport_Away12"));
    QVERIFY(QDir().mkpath(awayReport));
    const QString awayCopy = users.documents + QStringLiteral("/velkaro-read-Away12.bzx");
    QVERIFY(writeFile(awayCopy, "copy"));
    const QString folderAsUpgrade = users.documents + QStringLiteral("/study.bzx.upgrade_Fold12");
    QVERIFY(QDir().mkpath(folderAsUpgrade));
    const QStringList named{users.documents,
                            users.notes,
                            linkedReport,
                            linkedCopy,
                            awayReport,
                            awayCopy,
                            folderAsUpgrade,
                            temporary(QStringLiteral("../victim/Documents")),
                            QStringLiteral("victim/Documents"),
                            temporary(QStringLiteral("VelkaroReport_Lnk123/../../victim/Documents"))};
    const auto allThere = [&] {
        for (const QString &kept : {linkedReport, linkedCopy, awayReport, awayCopy, folderAsUpgrade}) {
            if (!present(kept))
                return false;
        }
        return users.intact();
    };

    // Listed by a program of this user that ended.
    QVERIFY(listAndCrash(named));
    QCOMPARE(WorkFiles::removeStale(), 0);
    QVERIFY(allThere());

    // Planted by another user in the shared folder the lists once were kept in.
    const QString shared = temporary(QStringLiteral("velkaro-work"));
    QVERIFY(QDir().mkpath(shared));
    QVERIFY(QFile::setPermissions(shared, QFileDevice::Permissions(0x7777)));
    QByteArray planted;
    for (const QString &entry : named)
        planted += QFile::encodeName(entry) + '\n';
    QVERIFY(writeFile(shared + QStringLiteral("/999999.list"), planted));
    QCOMPARE(WorkFiles::removeStale(), 0);
    QVERIFY(allThere());
    QVERIFY(QFileInfo::exists(shared + QStringLiteral("/999999.list")));
}

void TestWorkFiles::foldersOthersCanReachAreNotUsed_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("why");
    QTest::newRow("open to everyone") << "everyone" << "other users may use it";
    QTest::newRow("another user's") << "other user" << "it belongs to another user";
    QTest::newRow("a link to a folder") << "link" << "it is not a folder";
    QTest::newRow("in a cache folder open to everyone") << "cache" << "other users may write %1";
    QTest::newRow("in a cache folder of another user") << "cache of other user" << "%1 belongs to another user";
}

// A list folder that others can reach, or that is not the user's, is not used: nothing
// listed there is removed, work files are not kept for a clean-up, the program runs, and
// it says so in words for the window as well as in the log.
void TestWorkFiles::foldersOthersCanReachAreNotUsed()
{
    QFETCH(QString, kind);
    QFETCH(QString, why);
    const QString base = path(QStringLiteral("reachable-") + kind).replace(QLatin1Char(' '), QLatin1Char('-'));
    const QString tmp = base + QStringLiteral("/tmp");
    const QString cache = base + QStringLiteral("/cache");
    QVERIFY(QDir().mkpath(tmp));
    QVERIFY(QDir().mkpath(cache));
    const QString folder = cache + QStringLiteral("/velkaro-work-") + hostFolderName();
    if (kind == QLatin1String("link")) {
        QVERIFY(QDir().mkpath(base + QStringLiteral("/elsewhere")));
        QVERIFY(QFile::link(base + QStringLiteral("/elsewhere"), folder));
    } else {
        QVERIFY(QDir().mkpath(folder));
    }
    const UsersFiles users(base + QStringLiteral("/home"));
    // A list of a program that is not running, naming the user's files and a work file.
    const QString report = tmp + QStringLiteral("/VelkaroReport_Pl4nt1");
    QVERIFY(QDir().mkpath(report));
    QVERIFY(writeFile(folder + QStringLiteral("/999999.list"),
                      QFile::encodeName(users.documents).toPercentEncoding() + '\n'
                              + QFile::encodeName(report).toPercentEncoding() + '\n'));
    const passwd *nobody = ::getpwnam("nobody");
    if (kind.contains(QLatin1String("other user"))) {
        if (::geteuid() != 0)
            QSKIP("Only the superuser can give a folder to another user");
        QVERIFY(nobody);
    }
    if (kind == QLatin1String("other user")) {
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0700) == 0);
        QVERIFY(::chown(QFile::encodeName(folder).constData(), nobody->pw_uid, nobody->pw_gid) == 0);
    } else if (kind == QLatin1String("everyone")) {
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0777) == 0);
    } else if (kind == QLatin1String("cache")) {
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0700) == 0);
        QVERIFY(::chmod(QFile::encodeName(cache).constData(), 0777) == 0);
    } else if (kind == QLatin1String("cache of other user")) {
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0700) == 0);
        QVERIFY(::chown(QFile::encodeName(cache).constData(), nobody->pw_uid, nobody->pw_gid) == 0);
    }
    if (why.contains(QLatin1String("%1")))
        why = why.arg(cache);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), tmp);
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), cache);
    QProcess start;
    start.setProcessEnvironment(environment);
    start.start(QStringLiteral(VELKARO_WORK_FILE_HOLDER), {QStringLiteral("--clean")});
    QVERIFY(start.waitForFinished(60000));
    QCOMPARE(start.exitStatus(), QProcess::NormalExit);
    QCOMPARE(start.exitCode(), 0);
    const QString problem = QStringLiteral("Velkaro cannot keep the list of its work files in %1 (%2). Work files "
                                           "that are left behind when Velkaro ends unexpectedly, report folders "
                                           "holding the text of password-protected projects among them, will not be "
                                           "removed at the next start.")
                                    .arg(folder, why);
    QCOMPARE(QString::fromLocal8Bit(start.readAllStandardOutput()), "removed 0\nproblem " + problem + '\n');
    const QStringList said = QString::fromLocal8Bit(start.readAllStandardError()).split(QLatin1Char('\n'));
    const QString refusal = QStringLiteral("The folder for the lists of work files cannot be used, %1 - work files "
                                           "are not kept for a later clean-up: %2")
                                    .arg(why, folder);
    QVERIFY2(said.contains(refusal), qPrintable(said.join(QLatin1Char('\n'))));
    QVERIFY(users.intact());
    QVERIFY(present(report));

    // The program still works: it makes and removes its work files.
    QProcess running;
    running.setProcessEnvironment(environment);
    const QString work = base + QStringLiteral("/project.bzx.part_W0rk12");
    QVERIFY(startHolder(running, {work}));
    QVERIFY(present(work));
    running.kill();
    QVERIFY(running.waitForFinished(30000));
}

// The per-login runtime folder is emptied at a logout: a report folder (which holds the
// deciphered text of a protected project) of a run killed then is still removed at the
// first start after the next login.
void TestWorkFiles::killedRunsReportFolderGoesAfterALogout()
{
    const QString runtime = path(QStringLiteral("run-user"));
    QVERIFY(QDir().mkpath(runtime));
    QVERIFY(::chmod(QFile::encodeName(runtime).constData(), 0700) == 0);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    const QString report = temporary(QStringLiteral("VelkaroReport_L0g0ut"));

    QProcess killed;
    killed.setProcessEnvironment(environment);
    QVERIFY(startHolder(killed, {report + QLatin1Char('/')}));
    QVERIFY(present(report));
    killed.kill();
    QVERIFY(killed.waitForFinished(30000));
    // The logout.
    QVERIFY(QDir(runtime).removeRecursively());
    QVERIFY(QDir().mkpath(runtime));

    QProcess start;
    start.setProcessEnvironment(environment);
    start.start(QStringLiteral(VELKARO_WORK_FILE_HOLDER), {QStringLiteral("--clean")});
    QVERIFY(start.waitForFinished(60000));
    QCOMPARE(start.readAllStandardOutput(), QByteArray("removed 1\n"));
    QVERIFY(!present(report));
}

QTEST_GUILESS_MAIN(TestWorkFiles)
#include "tst_workfiles.moc"

void TestWorkFiles::groupWritableUmaskStillGivesPrivateFolders_data()
{
    QTest::addColumn<QString>("cacheFolder");
    QTest::addColumn<QString>("standing");
    QTest::addColumn<QString>("why");
    QTest::newRow("no cache folder") << "cache" << "" << "";
    QTest::newRow("two levels missing") << "missing/cache" << "" << "";
    QTest::newRow("775 of the user's private group") << "cache" << "private group" << "";
    QTest::newRow("775 of another group") << "cache" << "other group"
                                          << "other users may write %1 (its group is not the user's own)";
}

// Under a umask that leaves the group's bits (usual where each user has a group of their
// own), the folders the program makes are still private, and a cache folder the user's
// private group may write is the user's; one another group may write is not.
void TestWorkFiles::groupWritableUmaskStillGivesPrivateFolders()
{
    QFETCH(QString, cacheFolder);
    QFETCH(QString, standing);
    QFETCH(QString, why);
    const QString base = path(QStringLiteral("umask-") + QString::fromLatin1(QTest::currentDataTag()).replace(
                                      QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("-")));
    const QString cache = base + QLatin1Char('/') + cacheFolder;
    QVERIFY(QDir().mkpath(base + QStringLiteral("/tmp")));
    if (!standing.isEmpty()) {
        QVERIFY(QDir().mkpath(cache));
        gid_t group = ::getegid();
        if (standing == QLatin1String("private group")) {
            if (!WorkFilesPlatform::isPrivateGroup(group, ::geteuid()))
                QSKIP("The user running the tests has no private group of their own");
        } else {
            const struct group *other = ::getgrnam("nogroup");
            if (!other || ::geteuid() != 0)
                QSKIP("Only the superuser can give a folder to another group");
            group = other->gr_gid;
        }
        QVERIFY(::chown(QFile::encodeName(cache).constData(), ::geteuid(), group) == 0);
        QVERIFY(::chmod(QFile::encodeName(cache).constData(), 0775) == 0);
    }

    // The umask is the child's own, set by the shell that starts it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), base + QStringLiteral("/tmp"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), cache);
    QProcess start;
    start.setProcessEnvironment(environment);
    start.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    start.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("umask 002; exec \"$0\" --clean"),
                                            QStringLiteral(VELKARO_WORK_FILE_HOLDER)});
    QVERIFY(start.waitForFinished(60000));
    QCOMPARE(start.exitCode(), 0);
    const QString said = QString::fromLocal8Bit(start.readAllStandardOutput());
    const QString folder = cache + QStringLiteral("/velkaro-work-") + hostFolderName();
    const auto mode = [](const QString &of) {
        struct stat info;
        return ::stat(QFile::encodeName(of).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
    };
    if (!why.isEmpty()) {
        QVERIFY2(said.startsWith(QStringLiteral("removed 0\nproblem ")), qPrintable(said));
        QVERIFY2(said.contains(why.arg(cache)), qPrintable(said));
        QCOMPARE(mode(folder), -1);
        return;
    }
    // No problem to tell the window about: the clean-up is on.
    QCOMPARE(said, QStringLiteral("removed 0\n"));
    QCOMPARE(mode(folder), 0700);
    QCOMPARE(mode(cache), standing.isEmpty() ? 0700 : 0775);
    if (cacheFolder.contains(QLatin1Char('/')))
        QCOMPARE(mode(QFileInfo(cache).path()), 0700);
}

void TestWorkFiles::privateGroupIsTheUsersAlone_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QStringList>("members");
    QTest::addColumn<bool>("primary");
    QTest::addColumn<bool>("isPrivate");
    QTest::newRow("the user's own, no members") << "alice" << QStringList() << true << true;
    QTest::newRow("the user's own, naming the user") << "alice" << QStringList{QStringLiteral("alice")} << true << true;
    QTest::newRow("the user's name, another member") << "alice" << QStringList{QStringLiteral("alice"), QStringLiteral("bob")}
                                                      << true << false;
    QTest::newRow("a shared primary group") << "users" << QStringList() << true << false;
    QTest::newRow("the user's name, not the primary group") << "alice" << QStringList() << false << false;
}

// Which group counts as the user's own, on what the user and group databases say.
void TestWorkFiles::privateGroupIsTheUsersAlone()
{
    QFETCH(QString, group);
    QFETCH(QStringList, members);
    QFETCH(bool, primary);
    QFETCH(bool, isPrivate);
    QCOMPARE(WorkFilesPlatform::isPrivateGroupEntry(group, members, QStringLiteral("alice"), primary), isPrivate);
    // A folder its group may write is the user's only with such a group; one everybody may
    // write never is.
    QString why;
    WorkFilesPlatform::FolderFacts facts;
    facts.isFolder = true;
    facts.owner = ::geteuid();
    facts.group = ::getegid();
    facts.mode = 0775;
    QCOMPARE(WorkFilesPlatform::isOwnFolderFacts(facts, ::geteuid(), QStringLiteral("/c"), &why),
             WorkFilesPlatform::isPrivateGroup(::getegid(), ::geteuid()));
    facts.mode = 0777;
    QVERIFY(!WorkFilesPlatform::isOwnFolderFacts(facts, ::geteuid(), QStringLiteral("/c"), &why));
    QCOMPARE(why, QStringLiteral("other users may write /c"));
}
