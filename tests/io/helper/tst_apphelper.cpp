#include "apphelper.h"

#include "bzxfile.h"
#include "desktopservices.h"
#include "memo.h"
#include "messagecapture.h"
#include "openprojectfixture.h"
#include "projectfilepath.h"
#include "sharedmodels.h"
#include "testwaits.h"
#include "undomanager.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QJSValue>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickView>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
// Answers openUrl from the test and remembers what it was asked.
class RecordingDesktop : public DesktopServices
{
public:
    bool openUrl(const QUrl &url) override
    {
        opened << url;
        return answer;
    }
    QList<QUrl> opened;
    bool answer = true;
};

bool touch(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}
} // namespace

class TestAppHelper : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void contrastFontColor_data();
    void contrastFontColor();
    void memoColorIsFixed();
    void projectFileFromOutside_data();
    void projectFileFromOutside();
    void projectFileFromCommandLine_data();
    void projectFileFromCommandLine();
    void clearUserInvokedFile();
    void clipboardIsWatched();
    void newZelbiAvoidsTheStoredZelbis();
    void saveGrabbedItem();
    void grabCropsAWindowAgainstWhite();
    void folders();
    void openingAddresses();
    void currentAuthorStampsNewMemos();
    void smallServices();
    void synonymsConnectionStaysRegistered();
    void servicesAreReachedFromQml();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<UndoManager> m_undo;
    std::unique_ptr<AppHelper> m_helper;
};

void TestAppHelper::initTestCase()
{
    QVERIFY(m_dir.isValid());
    SharedModels factory;
    BZXFile::instance()->initModels(factory);
}

void TestAppHelper::init()
{
    m_undo = std::make_unique<UndoManager>(BZXFile::instance());
    m_helper = std::make_unique<AppHelper>(m_undo.get(), BZXFile::instance());
}

void TestAppHelper::cleanup()
{
    m_helper.reset();
    m_undo.reset();
}

void TestAppHelper::contrastFontColor_data()
{
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("text");
    const QColor black(0, 0, 0);
    const QColor white(255, 255, 255);
    QTest::newRow("grey 128 is light") << QColor(128, 128, 128) << black;
    QTest::newRow("grey 127 is dark") << QColor(127, 127, 127) << white;
    QTest::newRow("yellow") << QColor(255, 255, 0) << black;
    QTest::newRow("blue") << QColor(0, 0, 255) << white;
    QTest::newRow("alpha plays no part") << QColor(255, 255, 255, 0) << black;
}

void TestAppHelper::contrastFontColor()
{
    QFETCH(QColor, background);
    QFETCH(QColor, text);
    const QColor result = m_helper->contrastFontColor(background);
    QCOMPARE(result, text);
    QCOMPARE(result.alpha(), 255);
}

void TestAppHelper::memoColorIsFixed()
{
    QCOMPARE(m_helper->memoColor(), QColor(255, 196, 67, 255));
}

// The desktop's file-open requests pass the command line's checks.
void TestAppHelper::projectFileFromOutside_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("project in capitals") << "P.BZX" << true;
    QTest::newRow("project") << "other.bzx" << true;
    QTest::newRow("text file") << "notes.txt" << false;
    QTest::newRow("folder named like a project") << "folder.bzx" << false;
    QTest::newRow("missing file") << "missing.bzx" << false;
    QTest::newRow("read-only project") << "readonly.bzx" << false;
    QTest::newRow("no name") << "" << false;
}

void TestAppHelper::projectFileFromOutside()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    QVERIFY(touch(m_dir.filePath(QStringLiteral("P.BZX"))) && touch(m_dir.filePath(QStringLiteral("other.bzx")))
            && touch(m_dir.filePath(QStringLiteral("notes.txt"))));
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("folder.bzx")));
    const QString readOnly = m_dir.filePath(QStringLiteral("readonly.bzx"));
    QVERIFY(touch(readOnly) && QFile::setPermissions(readOnly, QFileDevice::ReadOwner));
    if (name == QLatin1String("readonly.bzx") && QFileInfo(readOnly).isWritable())
        QSKIP("This user may write a read-only file (root)");

    QSignalSpy changed(m_helper.get(), &AppHelper::userInvokedFileChanged);
    MessageCapture log;
    const QString path = name.isEmpty() ? name : m_dir.filePath(name);
    QCOMPARE(m_helper->offerUserInvokedFile(path), accepted);
    QCOMPARE(m_helper->userInvokedFile(), accepted ? QFileInfo(path).absoluteFilePath() : QString());
    QCOMPARE(changed.count(), accepted ? 1 : 0);
    QCOMPARE(log.messages("appHelper").size(), accepted ? 0 : 1);

    // The same file again changes nothing.
    m_helper->offerUserInvokedFile(path);
    QCOMPARE(changed.count(), accepted ? 1 : 0);
}

void TestAppHelper::projectFileFromCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("project");
    QTest::newRow("the program alone") << QStringList{QStringLiteral("velkaro")} << QString();
    QTest::newRow("a project in capitals") << QStringList{QStringLiteral("velkaro"), QStringLiteral("P.BZX")}
                                           << QStringLiteral("P.BZX");
    QTest::newRow("the last of several")
            << QStringList{QStringLiteral("velkaro"), QStringLiteral("-style"), QStringLiteral("P.BZX")}
            << QStringLiteral("P.BZX");
    QTest::newRow("a project that is not last")
            << QStringList{QStringLiteral("velkaro"), QStringLiteral("P.BZX"), QStringLiteral("notes.txt")}
            << QString();
    QTest::newRow("a folder") << QStringList{QStringLiteral("velkaro"), QStringLiteral("folder.bzx")} << QString();
}

void TestAppHelper::projectFileFromCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, project);
    QVERIFY(touch(m_dir.filePath(QStringLiteral("P.BZX"))) && touch(m_dir.filePath(QStringLiteral("notes.txt"))));
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("folder.bzx")));
    // Relative names, as a shell passes them, come back absolute.
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir.path()));
    const QString found = ProjectFilePath::fromArguments(arguments);
    QDir::setCurrent(before);
    QCOMPARE(found, project.isEmpty() ? QString() : QDir(m_dir.path()).absoluteFilePath(project));
}

void TestAppHelper::clearUserInvokedFile()
{
    QSignalSpy changed(m_helper.get(), &AppHelper::userInvokedFileChanged);
    m_helper->clearUserInvokedFile();
    QCOMPARE(changed.count(), 0);

    const QString project = m_dir.filePath(QStringLiteral("clear.bzx"));
    QVERIFY(touch(project));
    QVERIFY(m_helper->offerUserInvokedFile(project));
    m_helper->clearUserInvokedFile();
    QCOMPARE(m_helper->userInvokedFile(), QString());
    QCOMPARE(changed.count(), 2);
}

void TestAppHelper::clipboardIsWatched()
{
    m_helper->setClipboardText(QString());
    QVERIFY(!m_helper->clipboardContainsText());
    QSignalSpy changed(m_helper.get(), &AppHelper::clipboardContainsTextChanged);

    m_helper->setClipboardText(QStringLiteral("quote"));
    QTRY_VERIFY_WITH_TIMEOUT(m_helper->clipboardContainsText(), TestWaits::generousMs);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("quote"));
    QCOMPARE(changed.count(), 1);

    // Other text is still text: no change to announce.
    QGuiApplication::clipboard()->setText(QStringLiteral("another"));
    QCoreApplication::processEvents();
    QCOMPARE(changed.count(), 1);

    QGuiApplication::clipboard()->clear();
    QTRY_VERIFY_WITH_TIMEOUT(!m_helper->clipboardContainsText(), TestWaits::generousMs);
    QCOMPARE(changed.count(), 2);

    // A helper made while the clipboard holds text knows it at once.
    QGuiApplication::clipboard()->setText(QStringLiteral("held"));
    QVERIFY(AppHelper(m_undo.get(), BZXFile::instance()).clipboardContainsText());
}

// The placement rules themselves are tested on ZelbiPlacement; this shows that the
// helper places around the open project's top-level zelbis.
void TestAppHelper::newZelbiAvoidsTheStoredZelbis()
{
    OpenProjectFixture project;
    QVERIFY(project.isReady());
    // Cells of 100 x 50: the fixture's top-level zelbis sit in cells (0, 0) and (300, 200).
    const QRect taken1(0, 0, 100, 50);
    const QRect taken2(300, 200, 100, 50);
    for (int i = 0; i < 200; ++i) {
        const QVariantMap position = m_helper->calculateNewZelbiPosition(500, 400).toMap();
        const QPoint point(position.value(QStringLiteral("x")).toInt(), position.value(QStringLiteral("y")).toInt());
        QVERIFY2(QRect(0, 0, 400, 350).contains(point), qPrintable(QStringLiteral("%1,%2").arg(point.x()).arg(point.y())));
        QVERIFY(!taken1.contains(point) && !taken2.contains(point));
    }
}

void TestAppHelper::saveGrabbedItem()
{
    const QString output = m_dir.filePath(QStringLiteral("item.png"));
    QVERIFY(!m_helper->saveGrabbedItem(nullptr, output));
    QVERIFY(!QFile::exists(output));

    QQuickView view;
    view.setColor(Qt::transparent);
    QQmlComponent component(view.engine());
    component.setData("import QtQuick 2.0\n"
                      "Item { width: 20; height: 20\n"
                      "  Rectangle { x: 5; y: 3; width: 15; height: 4; color: 'red' } }",
                      QUrl());
    std::unique_ptr<QObject> root(component.create());
    QVERIFY2(root, qPrintable(component.errorString()));
    auto *item = qobject_cast<QQuickItem *>(root.get());
    item->setParentItem(view.contentItem());
    view.resize(20, 20);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSharedPointer<QQuickItemGrabResult> grabbed = item->grabToImage();
    QVERIFY(grabbed);
    QTRY_VERIFY_WITH_TIMEOUT(!grabbed->image().isNull(), TestWaits::generousMs);

    // An address as QML hands it. Whether the item's background is transparent depends on
    // the scene graph (the software one paints it); either way the red bar reaches the
    // picture's last column. Transparent pictures are ImageCrop's tests.
    QVERIFY(m_helper->saveGrabbedItem(grabbed.data(), QUrl::fromLocalFile(output).toString()));
    const QImage saved(output);
    QVERIFY(!saved.isNull() && saved.width() <= 20 && saved.height() <= 20);
    bool redInLastColumn = false;
    for (int y = 0; y < saved.height(); ++y)
        redInLastColumn = redInLastColumn || QColor(saved.pixel(saved.width() - 1, y)) == QColor(Qt::red);
    QVERIFY(redInLastColumn);
}

void TestAppHelper::grabCropsAWindowAgainstWhite()
{
    // Only a Qt Quick window can be grabbed.
    const QString nothing = m_dir.filePath(QStringLiteral("nothing.png"));
    m_helper->grab(m_helper.get(), nothing);
    QVERIFY(!QFile::exists(nothing));

    QQuickView view;
    view.setColor(Qt::white);
    QQmlComponent component(view.engine());
    component.setData("import QtQuick 2.0\nRectangle { x: 10; y: 5; width: 6; height: 7; color: 'blue' }", QUrl());
    std::unique_ptr<QObject> bar(component.create());
    QVERIFY2(bar, qPrintable(component.errorString()));
    qobject_cast<QQuickItem *>(bar.get())->setParentItem(view.contentItem());
    view.resize(50, 40);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    if (view.grabWindow().isNull())
        QSKIP("This platform cannot grab a window (the offscreen one with the software scene graph)");

    const QString output = m_dir.filePath(QStringLiteral("window.png"));
    m_helper->grab(&view, output);
    QCOMPARE(QImage(output).size(), QSize(6, 7));
}

void TestAppHelper::folders()
{
    const QString nested = m_dir.filePath(QStringLiteral("a/b c/d"));
    QVERIFY(m_helper->createPath(nested));
    QVERIFY(QFileInfo(nested).isDir());
    QVERIFY(m_helper->createPath(nested));
    // An address as QML hands it, percent escapes and all.
    const QString fromUrl = m_dir.filePath(QStringLiteral("100% #1?"));
    QVERIFY(m_helper->createPath(QUrl::fromLocalFile(fromUrl).toString()));
    QVERIFY(QFileInfo(fromUrl).isDir());

    const QString file = m_dir.filePath(QStringLiteral("plain.txt"));
    QVERIFY(touch(file));
    QVERIFY(!m_helper->createPath(file + QStringLiteral("/below")));

    QVERIFY(m_helper->isDirectoryWritable(nested));
    QVERIFY(!m_helper->isDirectoryWritable(file));
    QVERIFY(!m_helper->isDirectoryWritable(m_dir.filePath(QStringLiteral("missing"))));
}

void TestAppHelper::openingAddresses()
{
    RecordingDesktop desktop;
    DesktopServices::setInstance(&desktop);
    const QUrl address(QStringLiteral("https://example.org/manual"));
    QVERIFY(m_helper->openUrl(address));

    desktop.answer = false;
    QVERIFY(!m_helper->openUrl(address));
    {
        MessageCapture log;
        m_helper->goToWebsite();
        QVERIFY(log.contains(QStringLiteral("Failed to open website url...")));
    }
    DesktopServices::setInstance(nullptr);
    QCOMPARE(desktop.opened.size(), 3);
    QCOMPARE(desktop.opened.at(0), address);
    QCOMPARE(desktop.opened.at(2).scheme(), QStringLiteral("https"));
}

void TestAppHelper::currentAuthorStampsNewMemos()
{
    OpenProjectFixture project;
    QVERIFY(project.isReady());
    m_helper->setCurrentAuthor(QStringLiteral("Ann"));

    Memo memo;
    memo.setSourceId(1);
    memo.setQuestionId(1);
    memo.setStart(0);
    memo.setLength(4);
    memo.setContent(QStringLiteral("a first thought"));
    m_undo->addMemo(Memo(memo));
    const QVariantList stored = BZXFile::instance()->memos(1);
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.first().toMap().value(QStringLiteral("author")).toString(), QStringLiteral("Ann"));
    m_helper->setCurrentAuthor(QString());
}

void TestAppHelper::smallServices()
{
    QCOMPARE(m_helper->hostNotFoundErrorTr(QStringLiteral("example.org")), QStringLiteral("Host example.org not found"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2.1"));
    QCOMPARE(m_helper->applicationVersion(), QStringLiteral("2.1"));
    // This test links no resources: no notices to show.
    QCOMPARE(m_helper->aboutDialogContent(), QString());
    QVERIFY(!m_helper->isTouchEnabledDevice());
    {
        MessageCapture log;
        m_helper->dumpObject(QVariantMap{{QStringLiteral("k"), 1}});
        QVERIFY(log.messages().value(0).startsWith(QStringLiteral("dumpObject:")));
    }
}

void TestAppHelper::synonymsConnectionStaysRegistered()
{
    QVERIFY(QSqlDatabase::contains(QStringLiteral("synonyms")));
    m_helper.reset();
    QVERIFY(QSqlDatabase::contains(QStringLiteral("synonyms")));
}

// Each service row of the helper does its work when QML calls it, on a real project.
void TestAppHelper::servicesAreReachedFromQml()
{
    OpenProjectFixture project;
    QVERIFY(project.isReady());
    const QDir dir(m_dir.path());
    QFile text(dir.filePath(QStringLiteral("interview.txt")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("Q: Why?\nA: hello world, said the interviewee\n");
    text.close();
    QFile table(dir.filePath(QStringLiteral("table.csv")));
    QVERIFY(table.open(QIODevice::WriteOnly));
    table.write("Title,Age\nA,30\n");
    table.close();

    RecordingDesktop desktop;
    DesktopServices::setInstance(&desktop);
    QQmlEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("appHelper"), m_helper.get());
    engine.rootContext()->setContextProperty(QStringLiteral("folder"), dir.path());
    QQmlComponent component(&engine);
    component.setData("import QtQml 2.0\n"
                      "QtObject {\n"
                      "  function run() {\n"
                      "    var url = 'file://' + folder\n"
                      "    var pairs = appHelper.importQuestions(url + '/interview.txt', 'Q:', 'A:')\n"
                      "    var reportFolder = appHelper.createReportFolder()\n"
                      "    return {\n"
                      "      pairs: pairs.length,\n"
                      "      header: appHelper.importCSVHeader(url + '/table.csv').length,\n"
                      "      docx: appHelper.exportDocx(url + '/all.docx'),\n"
                      "      qdpx: appHelper.exportQDPX(folder + '/exchange'),\n"
                      "      reportFolder: reportFolder,\n"
                      "      deleted: appHelper.deleteFolder(reportFolder),\n"
                      "      synonyms: Array.isArray(appHelper.synonyms('car'))\n"
                      "    } } }",
                      QUrl(QStringLiteral("qrc:/services.qml")));
    std::unique_ptr<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
    QVariant result;
    const bool ran = QMetaObject::invokeMethod(object.get(), "run", Q_RETURN_ARG(QVariant, result));
    DesktopServices::setInstance(nullptr);
    QVERIFY(ran);
    const QVariantMap map = result.value<QJSValue>().toVariant().toMap();
    QCOMPARE(map.value(QStringLiteral("pairs")).toInt(), 1);
    QCOMPARE(map.value(QStringLiteral("header")).toInt(), 2);
    QVERIFY(map.value(QStringLiteral("docx")).toBool());
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("all.docx"))).size() > 0);
    QVERIFY(map.value(QStringLiteral("qdpx")).toBool());
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("exchange.qdpx"))).size() > 0);
    const QString reportFolder = map.value(QStringLiteral("reportFolder")).toString();
    QVERIFY(!reportFolder.isEmpty());
    QVERIFY(map.value(QStringLiteral("deleted")).toBool());
    QVERIFY(!QFileInfo::exists(reportFolder));
    QVERIFY(map.value(QStringLiteral("synonyms")).toBool());

    // The search answers through the helper's own signals, in order (the fixture holds no
    // text, so the one list of results is empty).
    QStringList order;
    connect(m_helper.get(), &AppHelper::searchStarted, this, [&order] { order << QStringLiteral("started"); });
    connect(m_helper.get(), &AppHelper::searchResultsAvailable, this,
            [&order](const QVariantList &results) { order << QStringLiteral("results %1").arg(results.size()); });
    connect(m_helper.get(), &AppHelper::searchFinished, this, [&order] { order << QStringLiteral("finished"); });
    QVERIFY(QMetaObject::invokeMethod(m_helper.get(), "search", Q_ARG(QString, QStringLiteral("interviewee")),
                                      Q_ARG(int, -1), Q_ARG(bool, true), Q_ARG(bool, false), Q_ARG(bool, false),
                                      Q_ARG(QStringList, {}), Q_ARG(QVariantList, {}), Q_ARG(bool, false)));
    // Queued to this thread in the order the worker emitted them.
    QTRY_COMPARE_WITH_TIMEOUT(order.size(), 3, TestWaits::generousMs);
    QCOMPARE(order, QStringList({QStringLiteral("started"), QStringLiteral("results 0"), QStringLiteral("finished")}));
}

QTEST_MAIN(TestAppHelper)
#include "tst_apphelper.moc"
