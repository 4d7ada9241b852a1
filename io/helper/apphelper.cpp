#include "apphelper.h"

#include "answermarkuploader.h"
#include "apphelperlog.h"
#include "bzxfile.h"
#include "contrastcolor.h"
#include "csvimport.h"
#include "desktopservices.h"
#include "filemanipulationcommand.h"
#include "imagecrop.h"
#include "localpath.h"
#include "productinfo.h"
#include "projectfilepath.h"
#include "questionanswer.h"
#include "reportfolders.h"
#include "sourceimporter.h"
#include "sourcesearch.h"
#include "synonymsdatabase.h"
#include "zelbiplacement.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QTouchDevice>

#include <algorithm>

AppHelper::AppHelper(UndoManager *undoManager, BZXFile *file, QObject *parent)
    : QObject(parent),
      m_file(file),
      m_undoManager(undoManager),
      m_search(new Search::SourceSearch(file, this)),
      m_importer(new SourceImporter(undoManager, file, this)),
      m_csvImport(new CsvImport(this)),
      m_reportFolders(std::make_unique<ReportFolders>(file))
{
    // The search sends these on this thread, and only for the latest search started.
    connect(m_search, &Search::SourceSearch::searchStarted, this, &AppHelper::searchStarted, Qt::DirectConnection);
    connect(m_search, &Search::SourceSearch::searchResultsAvailable, this, &AppHelper::searchResultsAvailable,
            Qt::DirectConnection);
    connect(m_search, &Search::SourceSearch::searchFinished, this, &AppHelper::searchFinished, Qt::DirectConnection);

    // The connection stays registered for the whole run, open or not: the synonym look-up
    // finds nothing on a closed one.
    SynonymsDatabase::open(SynonymsDatabase::defaultPath());

    m_clipboard = QGuiApplication::clipboard();
    connect(m_clipboard, &QClipboard::changed, this, &AppHelper::clipboardDataChanged);
    m_clipboardContainsText = !m_clipboard->text(QClipboard::Clipboard).isEmpty();

    m_userInvokedFile = ProjectFilePath::fromArguments(QCoreApplication::arguments());
}

AppHelper::~AppHelper() = default;

bool AppHelper::isTouchEnabledDevice() const
{
    const QList<const QTouchDevice *> devices = QTouchDevice::devices();
    return std::any_of(devices.cbegin(), devices.cend(),
                       [](const QTouchDevice *device) { return device->type() == QTouchDevice::TouchScreen; });
}

bool AppHelper::offerUserInvokedFile(const QString &path)
{
    const QString project = ProjectFilePath::accepted(path);
    if (project.isEmpty()) {
        qCWarning(lcAppHelper) << "Ignoring the request to open" << path
                               << "- it is not an existing, writable project file";
        return false;
    }
    setUserInvokedFile(project);
    return true;
}

void AppHelper::setUserInvokedFile(const QString &path)
{
    if (path == m_userInvokedFile)
        return;
    m_userInvokedFile = path;
    emit userInvokedFileChanged();
}

void AppHelper::clipboardDataChanged()
{
    const bool containsText = !m_clipboard->text(QClipboard::Clipboard).isEmpty();
    if (containsText == m_clipboardContainsText)
        return;
    m_clipboardContainsText = containsText;
    emit clipboardContainsTextChanged();
}

QColor AppHelper::contrastFontColor(const QColor &background) const
{
    return ::contrastFontColor(background);
}

QColor AppHelper::memoColor() const
{
    return QColor(255, 196, 67, 255);
}

QVariantList AppHelper::answerPieces(const QString &markup) const
{
    const QList<AnswerMarkupLoader::Piece> pieces = AnswerMarkupLoader::pieces(markup);
    if (pieces.size() < 2)
        return {};
    QVariantList list;
    list.reserve(pieces.size());
    for (const AnswerMarkupLoader::Piece &piece : pieces)
        list.append(QVariantMap{{QStringLiteral("offset"), piece.storedOffset}, {QStringLiteral("markup"), piece.markup}});
    return list;
}

int AppHelper::shownLength(const QString &markup) const
{
    return AnswerMarkupLoader::shownText(markup).length();
}

int AppHelper::maximumShownLength() const
{
    return QuestionAnswer::maximumShownLength;
}

QString AppHelper::hostNotFoundErrorTr(const QString &host) const
{
    return QCoreApplication::translate("QHttp", "Host %1 not found").arg(host);
}

void AppHelper::dumpObject(const QVariant &o) const
{
    qDebug() << "dumpObject:" << o;
}

void AppHelper::grab(QObject *window, const QString &outputFile)
{
    auto *quickWindow = qobject_cast<QQuickWindow *>(window);
    if (!quickWindow)
        return;
    const QImage image = quickWindow->grabWindow();
    qDebug() << "ww" << image;
    processEvents();
    const bool saved = ImageCrop::saveCropped(image, Qt::white, LocalPath::of(outputFile));
    qDebug() << Q_FUNC_INFO << outputFile << "saved:" << saved;
    processEvents();
}

bool AppHelper::createPath(const QString &path) const
{
    return ReportFolders::createPath(path);
}

void AppHelper::setCurrentAuthor(const QString &author)
{
    FileManipulationCommand::setCurrentAuthor(author);
    m_file->setCurrentAuthor(author);
}

QString AppHelper::aboutDialogContent() const
{
    QFile notices(QStringLiteral(":/other/licences.txt"));
    if (!notices.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    return QString::fromUtf8(notices.readAll());
}

void AppHelper::goToWebsite() const
{
    if (!openUrl(ProductInfo::website()))
        qDebug() << "Failed to open website url...";
}

QUrl AppHelper::manualUrl() const
{
    return ProductInfo::manualUrl();
}

QVariant AppHelper::calculateNewZelbiPosition(int canvasWidth, int canvasHeight) const
{
    const QPoint position =
            ZelbiPlacement(m_file->zelbiPositionsOfZelbisWithoutParent()).newZelbiPosition(canvasWidth, canvasHeight);
    return QVariantMap{{QStringLiteral("x"), position.x()}, {QStringLiteral("y"), position.y()}};
}

bool AppHelper::saveGrabbedItem(QQuickItemGrabResult *grabResult, const QString &outputFile) const
{
    if (!grabResult || grabResult->image().isNull())
        return false;
    return ImageCrop::saveCropped(grabResult->image(), Qt::transparent, LocalPath::of(outputFile));
}

void AppHelper::setClipboardText(const QString &text)
{
    m_clipboard->setText(text, QClipboard::Clipboard);
}

bool AppHelper::isDirectoryWritable(const QString &path) const
{
    const QFileInfo info(LocalPath::of(path));
    return info.isWritable() && info.isDir();
}

void AppHelper::processEvents() const
{
    QCoreApplication::processEvents();
}

void AppHelper::clearUserInvokedFile()
{
    setUserInvokedFile(QString());
}

QString AppHelper::applicationVersion() const
{
    return QCoreApplication::applicationVersion();
}

bool AppHelper::openUrl(const QUrl &url) const
{
    return DesktopServices::instance()->openUrl(url);
}
