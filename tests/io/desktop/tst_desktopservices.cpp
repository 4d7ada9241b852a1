#include "desktopservices.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

// The native file dialogs, shown for real and dismissed by the test.
class TestDesktopServices : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fileDialogsStartInTheirFolder_data();
    void fileDialogsStartInTheirFolder();

private:
    QTemporaryDir m_folders;
    QString m_documents;
    QString m_elsewhere;
};

void TestDesktopServices::initTestCase()
{
    // The desktop's documents folder, as the user's folder settings name it.
    QVERIFY(m_folders.isValid());
    QDir root(m_folders.path());
    QVERIFY(root.mkpath(QStringLiteral("config")) && root.mkpath(QStringLiteral("Documents"))
            && root.mkpath(QStringLiteral("Elsewhere")));
    m_documents = root.filePath(QStringLiteral("Documents"));
    m_elsewhere = root.filePath(QStringLiteral("Elsewhere"));
    QFile userDirs(root.filePath(QStringLiteral("config/user-dirs.dirs")));
    QVERIFY(userDirs.open(QIODevice::WriteOnly));
    userDirs.write("XDG_DOCUMENTS_DIR=\"" + m_documents.toLocal8Bit() + "\"\n");
    userDirs.close();
    qputenv("XDG_CONFIG_HOME", root.filePath(QStringLiteral("config")).toLocal8Bit());
    QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), m_documents);
}

using DialogCall = std::function<void(DesktopServices &, const QString &folder)>;
Q_DECLARE_METATYPE(DialogCall)

void TestDesktopServices::fileDialogsStartInTheirFolder_data()
{
    QTest::addColumn<DialogCall>("call");
    QTest::addColumn<bool>("folderGiven");

    const QList<QPair<const char *, DialogCall>> dialogs = {
        {"open a file", [](DesktopServices &d, const QString &f) { d.openFileName(QString(), f, QString()); }},
        {"open files", [](DesktopServices &d, const QString &f) { d.openFileNames(QString(), f, QString()); }},
        {"save a file", [](DesktopServices &d, const QString &f) { d.saveFileName(QString(), f, QString()); }},
        {"choose a folder", [](DesktopServices &d, const QString &f) { d.existingFolder(QString(), f); }},
    };
    for (const auto &dialog : dialogs) {
        QTest::addRow("%s, no folder given", dialog.first) << dialog.second << false;
        QTest::addRow("%s, a folder given", dialog.first) << dialog.second << true;
    }
}

void TestDesktopServices::fileDialogsStartInTheirFolder()
{
    QFETCH(DialogCall, call);
    QFETCH(bool, folderGiven);

    QString shownFolder;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            shownFolder = dialog->directory().absolutePath();
            dialog->reject();
        }
    });
    poll.start(20);
    DesktopServices desktop;
    call(desktop, folderGiven ? m_elsewhere : QString());
    QCOMPARE(shownFolder, folderGiven ? m_elsewhere : m_documents);
}

QTEST_MAIN(TestDesktopServices)
#include "tst_desktopservices.moc"
