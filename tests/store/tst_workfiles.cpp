#include "workfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether the path is there, looked at through its raw bytes.
bool present(const QByteArray &path)
{
    struct stat info;
    return ::stat(path.constData(), &info) == 0;
}

} // namespace

class TestWorkFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void removedOnTheNormalPathWhateverTheNames();
    void killedProgramsFilesGoAtTheNextStart();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    bool startHolder(QProcess &holder, const QStringList &paths);

    QTemporaryDir m_dir;
};

void TestWorkFiles::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // This test's own temporary folder, which the programs it starts inherit: the work
    // file lists of other programs on the machine stay out of it.
    QVERIFY(QDir().mkpath(path(QStringLiteral("tmp"))));
    qputenv("TMPDIR", QFile::encodeName(path(QStringLiteral("tmp"))));
}

bool TestWorkFiles::startHolder(QProcess &holder, const QStringList &paths)
{
    holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    holder.start(QStringLiteral(VELKARO_WORK_FILE_HOLDER), paths);
    if (!holder.waitForStarted(30000))
        return false;
    QByteArray said;
    while (!said.contains('\n') && holder.waitForReadyRead(60000))
        said += holder.readAllStandardOutput();
    return said.trimmed() == "ready";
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

void TestWorkFiles::killedProgramsFilesGoAtTheNextStart()
{
    const QString merged = path(QStringLiteral("target.bzx.part_ab12"));
    const QString unpacked = path(QStringLiteral("Velkaro_1_qdpx"));
    const QString running = path(QStringLiteral("other.bzx.part_cd34"));
    QProcess killed;
    QVERIFY(startHolder(killed, {merged, unpacked + QLatin1Char('/')}));
    QProcess alive;
    QVERIFY(startHolder(alive, {running}));
    QVERIFY(QFileInfo::exists(merged));
    QVERIFY(QFileInfo::exists(unpacked));
    killed.kill();
    QVERIFY(killed.waitForFinished(30000));

    QCOMPARE(WorkFiles::removeStale(), 2);
    QVERIFY(!QFileInfo::exists(merged));
    QVERIFY(!present(QFile::encodeName(unpacked)));
    // A program still running keeps its work files.
    QVERIFY(QFileInfo::exists(running));

    alive.kill();
    QVERIFY(alive.waitForFinished(30000));
    QCOMPARE(WorkFiles::removeStale(), 1);
    QVERIFY(!QFileInfo::exists(running));
    QCOMPARE(WorkFiles::removeStale(), 0);
}

QTEST_GUILESS_MAIN(TestWorkFiles)
#include "tst_workfiles.moc"
