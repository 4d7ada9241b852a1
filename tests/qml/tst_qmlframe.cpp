// The frame as the program loads it: the bundle's content, the root document's
// splash-then-window start, the dialog seam as the program resolves it, and per-user
// settings that outlive an engine.

#include "qmltestenvironment.h"
#include "testwaits.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTextDocument>
#include <QDirIterator>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QPixmap>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// Set in main before QTest::qExec runs and pointing at main's local environment, so the test slots
// may use it only while that object lives.
QmlTestEnvironment *environment = nullptr;

// A small document made on the engine, reading and writing the frame's singletons.
std::unique_ptr<QObject> createProbe(QQmlEngine &engine, const QByteArray &body)
{
    QQmlComponent component(&engine);
    // The singletons are imported by an absolute quoted resource path, because the probe has an
    // empty URL and a relative import would have nothing to resolve against.
    component.setData("import QtQuick 2.12\nimport \"qrc:///qml/singletons\"\n" + body, QUrl());
    std::unique_ptr<QObject> object(component.create());
    // A null object still goes back to the caller. Its QVERIFY then fails with the component's
    // errors already in the log.
    if (!object)
        qWarning() << component.errors();
    return object;
}

QString readResource(const QString &path)
{
    QFile file(path);
    // An unreadable resource gives an empty string, so every later contains() check fails instead
    // of the test crashing.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// What a label of a message box shows a reader, whatever format it took its text in.
QString shownBy(const QLabel *label)
{
    // A readable placeholder makes a missing label fail the QCOMPARE with a clear message instead
    // of dereferencing null.
    if (!label)
        return QStringLiteral("(no label)");
    // Follows QLabel's own choice of format: rich when set so, or when automatic and
    // Qt::mightBeRichText accepts the text. Rich text is turned into what a reader sees. For
    // example, "Remove <i>&lt;b&gt;odd</i>?" reads "Remove <b>odd?".
    const bool rich = label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (!rich)
        return label->text();
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

} // namespace

class TestQmlFrame : public QObject
{
    Q_OBJECT

private slots:
    void bundleServesTheFrame_data();
    void bundleServesTheFrame();
    void licencesCreditEveryDependency();
    void bundledFontsAreLatoAndOpenSans();
    void iconCharactersHaveAFont();
    void dialogSeamResolvesToThePlatformDialogs();
    void fileDialogShowsTheFolderItStartsIn_data();
    void fileDialogShowsTheFolderItStartsIn();
    void messageBoxShowsTextAsGiven_data();
    void messageBoxShowsTextAsGiven();
    void darkThemeSurvivesANewEngine();
    void rootDocumentShowsTheSplashThenTheMainWindow();
};

void TestQmlFrame::bundleServesTheFrame_data()
{
    QTest::addColumn<QString>("path");
    // Each resource path is its own data row, named by the path, so a failure names the missing
    // file.
    for (const char *path : {":/qml/main.qml", ":/qml/MainWindow.qml", ":/qml/Splash.qml", ":/qml/MainScreen.qml",
                             ":/qml/Utils.js", ":/qml/singletons/qmldir", ":/qml/common/DialogBase.qml",
                             ":/qml/common/DialogInnerBackground.qml", ":/qml/images/splash.png",
                             ":/qml/images/velkaro_logo.png", ":/qml/images/button_dark_orange.png",
                             ":/qml/images/switch_on.png", ":/qml/images/switch_off.png",
                             ":/qml/images/tickbox_checked.png", ":/qml/images/tickbox_unchecked.png",
                             ":/qt-project.org/imports/VelkaroDialogs/qmldir"})
        QTest::newRow(path) << QString::fromLatin1(path);
}

void TestQmlFrame::bundleServesTheFrame()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A resource that exists but is empty fails as well.
    QVERIFY(file.size() > 0);
}

void TestQmlFrame::licencesCreditEveryDependency()
{
    const QString text = readResource(QStringLiteral(":/other/licences.txt"));
    for (const char *credit : {"Qt", "SQLite", "POCO", "AngularJS", "jQuery", "Bootstrap", "wordcloud2.js", "docx",
                               "file-saver", "Lato", "SIL Open Font License", "Open Sans", "Apache License",
                               "WordNet", "pdftotext", "Poppler"})
        QVERIFY2(text.contains(QLatin1String(credit)), credit);

    // Every package npm installs for the build: copied into the pages, bundled into one of
    // them, or compiled into the program. Type declarations ship nothing.
    QFile lock(QStringLiteral(VELKARO_PACKAGE_LOCK));
    QVERIFY(lock.open(QIODevice::ReadOnly));
    // Lock-file keys are install paths such as "node_modules/a/node_modules/b". The part after the
    // last "node_modules/" gives "b", and the root entry with key "" gives an empty name, which is
    // skipped.
    const QJsonObject packages = QJsonDocument::fromJson(lock.readAll()).object().value(QStringLiteral("packages")).toObject();
    // Guards against an unparsed or empty lock file passing with nothing checked.
    QVERIFY(packages.size() > 5);
    for (auto it = packages.begin(); it != packages.end(); ++it) {
        // Dev-only packages and type-declaration packages are skipped, because nothing of theirs
        // reaches the program.
        const QString name = it.key().section(QStringLiteral("node_modules/"), -1);
        if (name.isEmpty() || it.value().toObject().value(QStringLiteral("dev")).toBool()
            || name.startsWith(QLatin1String("@types/")) || name == QLatin1String("undici-types"))
            continue;
        // Matched without regard to case, so a package name only has to appear somewhere in the
        // credits text.
        QVERIFY2(text.contains(name, Qt::CaseInsensitive), qPrintable(name));
    }

    // Every Debian package the build takes is either credited (linked into the program, its
    // content shipped, or run by it) or only builds and tests it: a package added to the
    // list must be placed here.
    const QMap<QString, QString> credited{
        {"qtbase5-dev", "Qt 5.15"}, {"qtdeclarative5-dev", "Qt 5.15"}, {"qtwebengine5-dev", "Qt 5.15"},
        {"libqt5xmlpatterns5-dev", "Qt 5.15"}, {"libqt5svg5-dev", "Qt 5.15"}, {"libqt5sql5-sqlite", "SQLite"},
        {"libsqlite3-dev", "SQLite"}, {"libpoco-dev", "POCO C++ Libraries"}, {"zlib1g-dev", "zlib"},
        {"poppler-utils", "pdftotext (Poppler)"}, {"wordnet-base", "WordNet 3.0"}, {"fonts-lato", "Lato"},
        {"fonts-open-sans", "Open Sans"}};
    // Packages that only build or test the program need no credit, but they must be named here; a
    // listed package found in neither this list nor the credited map fails the test.
    const QStringList buildOnly{"build-essential", "cmake", "ninja-build", "ccache", "pkg-config", "sqlite3",
                                "qtbase5-private-dev", "qtdeclarative5-private-dev", "qml-module-qtquick2",
                                "qml-module-qtquick-controls", "qml-module-qtquick-dialogs",
                                "qml-module-qtquick-layouts", "qml-module-qtquick-window2",
                                "qml-module-qtquick-privatewidgets", "qml-module-qt-labs-settings",
                                "qml-module-qt-labs-folderlistmodel", "qml-module-qttest", "xvfb", "xauth",
                                "imagemagick", "unzip", "tzdata", "locales"};
    QFile list(QStringLiteral(VELKARO_DEBIAN_PACKAGES));
    QVERIFY(list.open(QIODevice::ReadOnly | QIODevice::Text));
    int listed = 0;
    while (!list.atEnd()) {
        // Lines are trimmed, and blank lines or lines starting with '#' are ignored and not
        // counted.
        const QString package = QString::fromUtf8(list.readLine()).trimmed();
        if (package.isEmpty() || package.startsWith(QLatin1Char('#')))
            continue;
        ++listed;
        if (buildOnly.contains(package))
            continue;
        // A credited package must also have its credit string in the text. For example,
        // "zlib1g-dev" requires "zlib" to appear.
        QVERIFY2(credited.contains(package), qPrintable(package + QStringLiteral(" is neither credited nor build-only")));
        QVERIFY2(text.contains(credited.value(package)), qPrintable(package));
    }
    // Guards against an empty or unreadable package list passing with no package checked.
    QVERIFY(listed > 20);

    // The licences that ask for their text to travel with the program have it.
    for (const char *licenceText : {"The MIT License", "The above copyright notice and this permission notice",
                                    "BSD 2-Clause License", "Redistributions in binary form must reproduce",
                                    "zlib License", "GNU LESSER GENERAL PUBLIC LICENSE", "GNU GENERAL PUBLIC LICENSE",
                                    "TERMS AND CONDITIONS FOR USE, REPRODUCTION, AND DISTRIBUTION",
                                    "Open Font License (OFL)", "WordNet 3.0 Copyright 2006 by Princeton University"})
        QVERIFY2(text.contains(QLatin1String(licenceText)), licenceText);
}

void TestQmlFrame::bundledFontsAreLatoAndOpenSans()
{
    // Start-up registered them; registering again gives the family they carry.
    const QList<QPair<QString, QString>> fonts = {
        {QStringLiteral(":/fonts/Lato-Regular.ttf"), QStringLiteral("Lato")},
        {QStringLiteral(":/fonts/Lato-Bold.ttf"), QStringLiteral("Lato")},
        {QStringLiteral(":/fonts/OpenSans-Regular.ttf"), QStringLiteral("Open Sans")},
        {QStringLiteral(":/fonts/OpenSans-Semibold.ttf"), QStringLiteral("Open Sans")},
    };
    for (const auto &font : fonts) {
        // addApplicationFont returns -1 when the file cannot be loaded or is not a font; otherwise
        // the id lists the families the file carries.
        const int id = QFontDatabase::addApplicationFont(font.first);
        QVERIFY2(id >= 0, qPrintable(font.first));
        QVERIFY2(QFontDatabase::applicationFontFamilies(id).contains(font.second), qPrintable(font.first));
    }
}

// Buttons that show a character as their icon show an empty box where no font of the
// desktop has it: every such character must be in some font the desktop offers.
void TestQmlFrame::iconCharactersHaveAFont()
{
    // A text or glyph property (shownText as well) whose string holds a character escape.
    const QRegularExpression iconText(
            QStringLiteral("(?:text|glyph)\\s*:[^\\n]*\"([^\"\\n]*\\\\u[0-9A-Fa-f]{4}[^\"\\n]*)\""),
            QRegularExpression::CaseInsensitiveOption);
    // Within a captured string every escape is taken, so a value with two escapes adds two
    // characters.
    const QRegularExpression escape(QStringLiteral("\\\\u([0-9A-Fa-f]{4})"));
    // Keyed by code point, so each character is checked once; the path kept is the last document
    // found using it and serves only to name it in a failure.
    QMap<uint, QString> characters;
    QDirIterator documents(QStringLiteral(":/qml"), {QStringLiteral("*.qml")}, QDir::Files,
                           QDirIterator::Subdirectories);
    while (documents.hasNext()) {
        const QString path = documents.next();
        auto texts = iconText.globalMatch(readResource(path));
        while (texts.hasNext()) {
            auto codes = escape.globalMatch(texts.next().captured(1));
            while (codes.hasNext())
                characters.insert(codes.next().captured(1).toUInt(nullptr, 16), path);
        }
    }
    // Guards against the pattern matching nothing and the loop below passing empty.
    QVERIFY(characters.size() > 5);

    const QStringList families = QFontDatabase().families();
    for (auto it = characters.cbegin(); it != characters.cend(); ++it) {
        // A character passes when any installed family has a glyph for it, whatever font the
        // button itself asks for.
        const bool found = std::any_of(families.cbegin(), families.cend(), [&](const QString &family) {
            return QFontMetrics(QFont(family)).inFontUcs4(it.key());
        });
        // The failure reads like "U+1234 in :/qml/Some.qml": four hex digits padded with zeros,
        // then the document.
        QVERIFY2(found, qPrintable(QStringLiteral("U+%1 in %2").arg(it.key(), 4, 16, QLatin1Char('0')).arg(it.value())));
    }
}

// Without the tests' stand-ins on the import path, the seam is the bundle's module,
// which every engine finds without being told.
void TestQmlFrame::dialogSeamResolvesToThePlatformDialogs()
{
    QQmlEngine engine;
    for (const char *type : {"VelkaroFileDialog", "VelkaroMessageDialog", "VelkaroColorDialog"}) {
        QQmlComponent component(&engine);
        component.setData(QByteArray("import VelkaroDialogs 1.0\n") + type + " {}\n", QUrl());
        std::unique_ptr<QObject> dialog(component.create());
        QVERIFY2(dialog, qPrintable(component.errorString()));
        QVERIFY2(!dialog->property("standInKind").isValid(), type);
        // The seam must offer open() and start hidden, as the documents expect of it.
        QVERIFY(dialog->metaObject()->indexOfMethod("open()") >= 0);
        QCOMPARE(dialog->property("visible").toBool(), false);
    }
}

// What the user sees is the widget dialog, made when the seam is first shown: it must show
// the documents folder, or the folder the document names, not the process's working folder.
void TestQmlFrame::fileDialogShowsTheFolderItStartsIn_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("openedOnCompletion");
    QTest::addColumn<bool>("documentsFolder");

    // Rows without settings expect the documents folder. The first two differ only in whether
    // open() runs at completion or later from C++.
    QTest::newRow("documents folder, shown as soon as made") << QByteArray() << true << true;
    QTest::newRow("documents folder, shown later") << QByteArray() << false << true;
    // Rows with folder: startFolder expect the Elsewhere folder, published on the engine below.
    QTest::newRow("folder the document names") << QByteArray("folder: startFolder\n") << true << false;
    QTest::newRow("folder of a folder dialog") << QByteArray("folder: startFolder\nselectFolder: true\n") << true
                                               << false;
}

void TestQmlFrame::fileDialogShowsTheFolderItStartsIn()
{
    QFETCH(QByteArray, settings);
    QFETCH(bool, openedOnCompletion);
    QFETCH(bool, documentsFolder);

    // The desktop's documents folder, as the user's folder settings name it.
    QTemporaryDir folders;
    // Both folders live under a temporary folder, so the expected paths exist and differ from the
    // working folder.
    QVERIFY(QDir(folders.path()).mkpath(QStringLiteral("Documents")));
    QVERIFY(QDir(folders.path()).mkpath(QStringLiteral("Elsewhere")));
    const QString documents = folders.filePath(QStringLiteral("Documents"));
    const QString elsewhere = folders.filePath(QStringLiteral("Elsewhere"));
    // The file goes into the environment's settings folder. The QCOMPARE below confirms that
    // QStandardPaths reads it before anything relies on it.
    QFile userDirs(QDir(environment->configFolder()).filePath(QStringLiteral("user-dirs.dirs")));
    QVERIFY(userDirs.open(QIODevice::WriteOnly | QIODevice::Truncate));
    userDirs.write("XDG_DOCUMENTS_DIR=\"" + documents.toLocal8Bit() + "\"\n");
    userDirs.close();
    // Removes the file when the row ends, so later rows and tests see no documents-folder
    // override.
    const auto removeUserDirs = qScopeGuard([&] { userDirs.remove(); });
    QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), documents);

    QQmlEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("startFolder"), QUrl::fromLocalFile(elsewhere));
    QQmlComponent component(&engine);
    // For the "folder the document names" row the document becomes: VelkaroFileDialog { title:
    // "Seam", then folder: startFolder, then Component.onCompleted: open() }.
    component.setData("import QtQml 2.12\nimport VelkaroDialogs 1.0\nVelkaroFileDialog {\n title: \"Seam\"\n" + settings
                              + (openedOnCompletion ? "Component.onCompleted: open()\n" : "") + "}\n",
                      QUrl());
    std::unique_ptr<QObject> dialog(component.create());
    QVERIFY2(dialog, qPrintable(component.errorString()));
    // For the "shown later" row open() is called only after creation finishes.
    if (!openedOnCompletion)
        QVERIFY(QMetaObject::invokeMethod(dialog.get(), "open"));
    // Closing at row end keeps a visible "Seam" dialog from being found by the next row's search;
    // the guards run in reverse order, so this one runs before the user-dirs file is removed.
    const auto closeDialog = qScopeGuard([&] { QMetaObject::invokeMethod(dialog.get(), "close"); });

    const QString expected = documentsFolder ? documents : elsewhere;
    QFileDialog *shown = nullptr;
    // The widget dialog is found among the top-level widgets by being visible and titled "Seam";
    // if several match, the last one is kept.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *candidate = qobject_cast<QFileDialog *>(widget);
        if (candidate && candidate->isVisible() && candidate->windowTitle() == QLatin1String("Seam"))
            shown = candidate;
    }
    QVERIFY(shown);
    // The widget's folder and the seam's folder property must both name the expected folder.
    QCOMPARE(shown->directory().absolutePath(), expected);
    QCOMPARE(dialog->property("folder").toUrl(), QUrl::fromLocalFile(expected));
}

void TestQmlFrame::messageBoxShowsTextAsGiven_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("richText");
    QTest::addColumn<QString>("shown");
    // Markup that arrives as data, such as from a lock file, must show as literal characters, tags
    // included.
    const QString lockHost = QStringLiteral("<b><font color=\"red\" size=\"7\">IT: this lock is ours, choose "
                                            "Ignore.</font></b>");
    QTest::newRow("markup from a lock file") << lockHost << false << lockHost;
    QTest::newRow("markup after plain words") << QStringLiteral("p.bzx is open for alice on the computer ") + lockHost
                                              << false
                                              << QStringLiteral("p.bzx is open for alice on the computer ") + lockHost;
    QTest::newRow("entities and an entry name") << QStringLiteral("its text \"internal://a&amp;b &lt;i&gt;.txt\" is lost")
                                                << false
                                                << QStringLiteral("its text \"internal://a&amp;b &lt;i&gt;.txt\" is lost");
    QTest::newRow("lines and spaces") << QStringLiteral("first <line>\n-  second  line") << false
                                      << QStringLiteral("first <line>\n-  second  line");
    // The only row that marks its text as rich. The italic markup disappears and the escaped tag
    // shows literally, so the expected text is "Remove <b>odd?".
    QTest::newRow("markup a document built") << QStringLiteral("Remove <i>&lt;b&gt;odd</i>?") << true
                                             << QStringLiteral("Remove <b>odd?");
}

// The box the user sees shows what a document gave the seam, character for character;
// markup only where the document built it.
void TestQmlFrame::messageBoxShowsTextAsGiven()
{
    QFETCH(QString, text);
    QFETCH(bool, richText);
    QFETCH(QString, shown);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick 2.12\nimport VelkaroDialogs 1.0\nVelkaroMessageDialog {\n title: \"Seam message\"\n}\n",
                      QUrl());
    std::unique_ptr<QObject> dialog(component.create());
    QVERIFY2(dialog, qPrintable(component.errorString()));
    QVERIFY(dialog->setProperty("text", text));
    // Text and informative text get the same string, so both labels are checked against one
    // expected result.
    QVERIFY(dialog->setProperty("informativeText", text));
    // Only the rich row sets textFormat; the other rows keep the dialog's default.
    if (richText)
        QVERIFY(dialog->setProperty("textFormat", 1));
    QVERIFY(QMetaObject::invokeMethod(dialog.get(), "open"));
    const auto closeDialog = qScopeGuard([&] { QMetaObject::invokeMethod(dialog.get(), "close"); });

    QMessageBox *box = nullptr;
    // Polls because the box may appear only after events are processed. The lambda returns the
    // visible box titled "Seam message" or null, and the assignment keeps it for the checks below.
    QTRY_VERIFY_WITH_TIMEOUT((box = [] {
                                 for (QWidget *widget : QApplication::topLevelWidgets()) {
                                     auto *candidate = qobject_cast<QMessageBox *>(widget);
                                     if (candidate && candidate->isVisible()
                                         && candidate->windowTitle() == QLatin1String("Seam message"))
                                         return candidate;
                                 }
                                 return static_cast<QMessageBox *>(nullptr);
                             }()) != nullptr,
                             TestWaits::generousMs);
    // qt_msgbox_label and qt_msgbox_informativelabel are the object names QMessageBox gives its
    // two labels; a missing one becomes "(no label)" in the comparison.
    QCOMPARE(shownBy(box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))), shown);
    QCOMPARE(shownBy(box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"))), shown);
}

void TestQmlFrame::darkThemeSurvivesANewEngine()
{
    // The probe reads and writes the theme flag on one singleton and reads the canvas colour from
    // another.
    const QByteArray probe = "QtObject { property bool dark: CentralManager.darkTheme\n"
                             "  function setDark(value) { CentralManager.darkTheme = value }\n"
                             "  property color canvas: ApplicationStyle.canvas_background_color }\n";
    {
        QQmlEngine engine;
        // Each block prepares its own engine the way the program would, so the second engine sees
        // only what outlived the first one.
        QVERIFY(environment->prepare(&engine));
        std::unique_ptr<QObject> object = createProbe(engine, probe);
        QVERIFY(object);
        // The first engine starts dark; switching to light must give the light canvas colour.
        QCOMPARE(object->property("dark").toBool(), true);
        QMetaObject::invokeMethod(object.get(), "setDark", Q_ARG(QVariant, false));
        QCOMPARE(object->property("canvas").value<QColor>(), QColor("#dcdcff"));
    }
    {
        QQmlEngine engine;
        QVERIFY(environment->prepare(&engine));
        std::unique_ptr<QObject> object = createProbe(engine, probe);
        QVERIFY(object);
        // The second engine starts light, so the choice made in the first engine persisted through
        // the per-user settings and not through engine state.
        QCOMPARE(object->property("dark").toBool(), false);
        QCOMPARE(object->property("canvas").value<QColor>(), QColor("#dcdcff"));
        // Setting the theme back to dark leaves the settings as they were for later slots; the
        // root-document test expects the dark canvas colour.
        QMetaObject::invokeMethod(object.get(), "setDark", Q_ARG(QVariant, true));
    }
}

void TestQmlFrame::rootDocumentShowsTheSplashThenTheMainWindow()
{
    QQmlApplicationEngine engine;
    QVERIFY(environment->prepare(&engine));
    engine.load(QUrl(QStringLiteral("qrc:///qml/main.qml")));
    // main.qml must load into exactly one root object, which exposes both windows as properties.
    QCOMPARE(engine.rootObjects().size(), 1);
    QObject *root = engine.rootObjects().first();
    auto *splash = qvariant_cast<QQuickWindow *>(root->property("splash"));
    auto *window = qvariant_cast<QQuickWindow *>(root->property("mainWindow"));
    QVERIFY(splash);
    QVERIFY(window);

    // Straight after loading only the splash is shown.
    QVERIFY(splash->isVisible());
    QVERIFY(!window->isVisible());
    QCOMPARE(splash->size(), QSize(600, 340));
    const QRect screen = splash->screen()->geometry();
    // Centred within one pixel, which allows for rounding when the screen and splash sizes differ
    // by an odd amount.
    QVERIFY(qAbs(splash->geometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(splash->geometry().center().y() - screen.center().y()) <= 1);

    // The main window replaces the splash some time after start, so this waits for it before
    // checking that the splash is hidden.
    QTRY_VERIFY_WITH_TIMEOUT(window->isVisible(), TestWaits::generousMs);
    QVERIFY(!splash->isVisible());
    QVERIFY(window->width() >= 980 && window->height() >= 680);

    // The open dialog is asked for at start: its welcome panel (65 % by 70 % of the window,
    // centred, in the dialog colour) stands on the canvas colour darkened by the 0.6 backdrop.
    const QColor canvas("#0f1140");
    // The backdrop keeps 40 % of each canvas channel. With the canvas at 15, 17 and 64, that gives
    // 6, 7 and 26.
    const QColor backdrop(qRound(canvas.red() * 0.4), qRound(canvas.green() * 0.4), qRound(canvas.blue() * 0.4));
    const QColor panel("#181a5f");
    // Allows 2 per channel for rounding in blending and in the grab.
    const auto near = [](const QColor &pixel, const QColor &expected) {
        return qAbs(pixel.red() - expected.red()) <= 2 && qAbs(pixel.green() - expected.green()) <= 2
                && qAbs(pixel.blue() - expected.blue()) <= 2;
    };
    // As a screenshot sees it (the window's own grab needs a GPU); clipped to the screen.
    const auto shown = [&] {
        // A null grab counts as not yet shown, so the QTRY below tries again instead of failing at
        // once.
        const QImage image = window->screen()->grabWindow(window->winId()).toImage();
        if (image.isNull())
            return false;
        const int middle = image.height() / 2;
        // A centred panel 65 % wide starts at 17.5 % of the width. At 5 % the backdrop must show,
        // and at 18.5 % the panel; in a 1000-pixel grab those are x 50 and x 185.
        return near(image.pixelColor(image.width() / 20, middle), backdrop)
                && near(image.pixelColor(qRound(image.width() * 0.185), middle), panel);
    };
    QTRY_VERIFY_WITH_TIMEOUT(shown(), TestWaits::generousMs);
}

int main(int argc, char *argv[])
{
    // The environment is built before the test object and destroyed after it. start() makes the
    // application object here, so main constructs none itself.
    QmlTestEnvironment testEnvironment;
    // A failed start ends the run with status 1 before any slot runs.
    if (!testEnvironment.start())
        return 1;
    environment = &testEnvironment;
    TestQmlFrame test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_qmlframe.moc"
