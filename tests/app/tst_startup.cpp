#include "startup.h"

#include "apphelper.h"
#include "apphelperlog.h"
#include "bzxfile.h"
#include "contextobjects.h"
#include "messagecapture.h"
#include "modelinstantiator.h"
#include "openprojectfixture.h"
#include "programexit.h"
#include "projectmerger.h"
#include "sharedmodelaccess.h"
#include "testwaits.h"
#include "textviewlogging.h"
#include "undomanager.h"
#include "velkaroapplication.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileOpenEvent>
#include <QFont>
#include <QLoggingCategory>
#include <QSequentialIterable>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

VelkaroApplication *application()
{
    return static_cast<VelkaroApplication *>(QCoreApplication::instance());
}

void sendFileOpen(const QString &path)
{
    QFileOpenEvent event(path);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &event);
}
} // namespace

// Runs on a VelkaroApplication that was started with "P.BZX" as its last argument,
// inside the folder that holds that file (see main below).
class TestStartup : public QObject
{
    Q_OBJECT

public:
    explicit TestStartup(const QString &folder) : m_folder(folder) {}

private slots:
    void initTestCase();

    void applicationNamesAndStyle();
    void loggingRules();
    void fontFamilyWithoutFontFiles();
    void metaTypes();
    void lastArgumentNamesTheProject();
    void fileOpenBeforeTheHelperExists();
    void fileOpen_data();
    void fileOpen();
    void contextObjectsGoInReverseOrder();
    void shutdownReleasesTheProject_data();
    void shutdownReleasesTheProject();
    void aDialogClosedLeavesTheSessionRunning();
    void brokenRootDocumentEndsTheProgram_data();
    void brokenRootDocumentEndsTheProgram();

private:
    QString m_folder;
};

void TestStartup::initTestCase()
{
    Startup::registerEarlyMetaTypes();
    Startup::configureApplication();
    Startup::createSharedModels();
    Startup::applyLoggingRules();
    Startup::registerFonts();
    Startup::registerModelMetaTypes();
    Startup::registerQmlTypes();
}

void TestStartup::applicationNamesAndStyle()
{
    QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Velkaro Software"));
    QVERIFY(!QCoreApplication::organizationDomain().isEmpty());
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Velkaro"));
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("2.1"));
    QCOMPARE(QApplication::style()->objectName(), QStringLiteral("fusion"));
}

void TestStartup::loggingRules()
{
    QCOMPARE(Startup::loggingRules(),
             QStringLiteral("appHelper.debug=false\n highlighter.debug=false\n documentChangeTracker=false"));
    {
        MessageCapture log;
        qCDebug(lcAppHelper) << "hidden";
        qCWarning(lcAppHelper) << "shown";
        QCOMPARE(log.messages("appHelper"), QStringList{QStringLiteral("shown")});
    }
    const QLoggingCategory &tracker = lcDocumentChangeTracker();
    QVERIFY(!tracker.isDebugEnabled() && !tracker.isInfoEnabled() && !tracker.isWarningEnabled()
            && !tracker.isCriticalEnabled());
    QVERIFY(!lcHighlighter().isDebugEnabled() && lcHighlighter().isWarningEnabled());
    // The other categories keep Qt's defaults.
    const QLoggingCategory fileImport("fileImport");
    QVERIFY(fileImport.isDebugEnabled() && fileImport.isWarningEnabled());
}

void TestStartup::fontFamilyWithoutFontFiles()
{
    QVERIFY(!QFile::exists(QStringLiteral(":/fonts/Lato-Regular.ttf")));
    QCOMPARE(QGuiApplication::font().family(), QStringLiteral("Lato"));
}

void TestStartup::metaTypes()
{
    for (const char *name : {"QVector<int>", "QuestionModel*", "QQmlChangeSet", "GroupModel*",
                             "SourceMetadataKeyModel*", "SourceMetadataValueModel*", "SourceModel*"})
        QVERIFY2(QMetaType::type(name) != QMetaType::UnknownType, name);

    const QVariant numbers = QVariant::fromValue(QVector<int>{4, 5, 6});
    QVERIFY(numbers.canConvert<QVariantList>());
    QVariantList seen;
    for (const QVariant &value : numbers.value<QSequentialIterable>())
        seen << value;
    QCOMPARE(seen, (QVariantList{4, 5, 6}));
}

void TestStartup::lastArgumentNamesTheProject()
{
    QCOMPARE(QCoreApplication::arguments().last(), QStringLiteral("P.BZX"));
    UndoManager *noUndo = nullptr;
    const AppHelper helper(noUndo, BZXFile::instance());
    QCOMPARE(helper.userInvokedFile(), QDir(m_folder).absoluteFilePath(QStringLiteral("P.BZX")));
}

void TestStartup::fileOpenBeforeTheHelperExists()
{
    QVERIFY(!application()->appHelper());
    sendFileOpen(QDir(m_folder).absoluteFilePath(QStringLiteral("other.bzx")));
}

void TestStartup::fileOpen_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("userInvokedFile");
    QTest::addColumn<int>("announced");
    QTest::newRow("the same project") << "P.BZX" << "P.BZX" << 0;
    QTest::newRow("another project") << "other.bzx" << "other.bzx" << 1;
    QTest::newRow("a folder") << "folder.bzx" << "P.BZX" << 0;
    QTest::newRow("a text file") << "notes.txt" << "P.BZX" << 0;
    QTest::newRow("a missing file") << "missing.bzx" << "P.BZX" << 0;
}

void TestStartup::fileOpen()
{
    QFETCH(QString, name);
    QFETCH(QString, userInvokedFile);
    QFETCH(int, announced);
    const QDir folder(m_folder);
    UndoManager *noUndo = nullptr;
    AppHelper helper(noUndo, BZXFile::instance());
    application()->setAppHelper(&helper);
    QSignalSpy changed(&helper, &AppHelper::userInvokedFileChanged);

    sendFileOpen(folder.absoluteFilePath(name));
    application()->setAppHelper(nullptr);
    QCOMPARE(helper.userInvokedFile(), folder.absoluteFilePath(userInvokedFile));
    QCOMPARE(changed.count(), announced);
}

void TestStartup::contextObjectsGoInReverseOrder()
{
    QStringList destroyed;
    {
        ContextObjects objects(BZXFile::instance());
        const QList<QPair<QObject *, QString>> named{{objects.undoManager(), QStringLiteral("undoManager")},
                                                     {objects.appHelper(), QStringLiteral("appHelper")},
                                                     {objects.instantiator(), QStringLiteral("instantiator")},
                                                     {objects.projectMerger(), QStringLiteral("projectMerger")}};
        for (const auto &object : named)
            connect(object.first, &QObject::destroyed, this, [&destroyed, object] { destroyed << object.second; });
        QCOMPARE(objects.appHelper()->undoManager(), objects.undoManager());
    }
    QCOMPARE(destroyed, (QStringList{QStringLiteral("projectMerger"), QStringLiteral("instantiator"),
                                     QStringLiteral("appHelper"), QStringLiteral("undoManager")}));
}

void TestStartup::shutdownReleasesTheProject_data()
{
    QTest::addColumn<QByteArray>("ending");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("quit") << QByteArray("Qt.quit()") << 0;
    QTest::newRow("exit with a code") << QByteArray("Qt.exit(3)") << 3;
    // The edit's nested wait begins right after the close, before the event loop is back.
    QTest::newRow("window closed, then an edit")
            << QByteArray("close(); undoManager.updateSourceTitle(1, 'Renamed while closing')") << 0;
}

void TestStartup::shutdownReleasesTheProject()
{
    QFETCH(QByteArray, ending);
    QFETCH(int, exitCode);
    const QString root = QDir(m_folder).absoluteFilePath(QStringLiteral("ending.qml"));
    QVERIFY(writeFile(root, "import QtQuick 2.0\nimport QtQuick.Window 2.2\n"
                            "Window { visible: true\n"
                            "       property bool published: bzxFile.isOpened && !!appHelper && !!undoManager\n"
                            "                                && !!instantiator && !!projectMerger\n"
                            "       Component.onCompleted: Qt.callLater(function() {\n"
                            "           if (published) { " + ending + " } else { Qt.exit(99) } }) }"));
    OpenProjectFixture project;
    QVERIFY(project.isReady());
    QCOMPARE(OpenProjectFixture::openLockRow(project.path()).toString(), QStringLiteral("1"));

    QCOMPARE(BZXFile::instance()->zelbiModelAccess()->itemModel()->rowCount(), 3);
    // A session whose end was lost would otherwise idle for ever.
    QTimer::singleShot(TestWaits::generousMs, [] { QCoreApplication::exit(98); });
    QCOMPARE(Startup::runSession(*application(), QUrl::fromLocalFile(root)), exitCode);
    ProgramExit::reset();
    QVERIFY(!BZXFile::instance()->isOpened());
    // The close has finished before the session returns: once the application object is
    // going, nothing could deliver the emptied lists to the models any more.
    QCOMPARE(BZXFile::instance()->zelbiModelAccess()->itemModel()->rowCount(), 0);
    QCOMPARE(OpenProjectFixture::openLockRow(project.path()).toString(), QStringLiteral("0"));
    QVERIFY(!application()->appHelper());
    if (ending.contains("updateSourceTitle"))
        QCOMPARE(OpenProjectFixture::readOne(project.path(), QStringLiteral("SELECT title FROM tbl_source WHERE sourceId = 1"))
                         .toString(),
                 QStringLiteral("Renamed while closing"));
}

// Qt announces the last window closed when its last widget window (the report viewer)
// closes, though the program's own window is still shown.
void TestStartup::aDialogClosedLeavesTheSessionRunning()
{
    const QString root = QDir(m_folder).absoluteFilePath(QStringLiteral("window.qml"));
    QVERIFY(writeFile(root, "import QtQuick 2.0\nimport QtQuick.Window 2.2\nWindow { visible: true }"));
    OpenProjectFixture project;
    QVERIFY(project.isReady());
    QDialog dialog;
    QSignalSpy lastWindowClosed(application(), &QGuiApplication::lastWindowClosed);
    QTimer::singleShot(0, &dialog, [&dialog] {
        dialog.show();
        QTimer::singleShot(0, &dialog, [&dialog] {
            dialog.close();
            QTimer::singleShot(0, [] { QCoreApplication::exit(5); });
        });
    });
    QCOMPARE(Startup::runSession(*application(), QUrl::fromLocalFile(root)), 5);
    QCOMPARE(lastWindowClosed.count(), 1);
    QVERIFY(!ProgramExit::isRequested());
}

void TestStartup::brokenRootDocumentEndsTheProgram_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("error");
    QTest::newRow("missing") << "missing.qml" << QByteArray() << "No such file or directory";
    QTest::newRow("syntax error") << "broken.qml" << QByteArray("import QtQuick 2.0\nItem { width: }")
                                  << "Expected token";
    QTest::newRow("unknown type") << "unknown.qml" << QByteArray("import QtQuick 2.0\nNoSuchThing {}")
                                  << "NoSuchThing is not a type";
}

void TestStartup::brokenRootDocumentEndsTheProgram()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, error);
    const QString root = QDir(m_folder).absoluteFilePath(name);
    if (!content.isEmpty())
        QVERIFY(writeFile(root, content));
    OpenProjectFixture project;
    QVERIFY(project.isReady());

    MessageCapture log;
    QCOMPARE(Startup::runSession(*application(), QUrl::fromLocalFile(root)), EXIT_FAILURE);
    const QString logged = log.messages().join(QLatin1Char('\n'));
    QVERIFY2(logged.contains(QStringLiteral("could not be loaded")), qPrintable(logged));
    QVERIFY2(logged.contains(error), qPrintable(logged));
    QCOMPARE(OpenProjectFixture::openLockRow(project.path()).toString(), QStringLiteral("0"));
}

// The application object is the program's own and reads its arguments once, so the test
// builds it with a project file as the last argument before handing over to Qt Test.
int main(int argc, char *argv[])
{
    QTemporaryDir folder;
    if (!folder.isValid() || !writeFile(folder.filePath(QStringLiteral("P.BZX")), "x")
        || !writeFile(folder.filePath(QStringLiteral("other.bzx")), "x")
        || !writeFile(folder.filePath(QStringLiteral("notes.txt")), "x")
        || !QDir(folder.path()).mkpath(QStringLiteral("folder.bzx")) || !QDir::setCurrent(folder.path()))
        return 1;
    QByteArray program(argv[0]);
    QByteArray project("P.BZX");
    char *arguments[] = {program.data(), project.data(), nullptr};
    int count = 2;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    VelkaroApplication app(count, arguments);
    TestStartup test(folder.path());
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
