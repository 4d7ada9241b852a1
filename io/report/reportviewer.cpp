#include "reportviewer.h"
#include "ui_reportviewer.h"

#include "desktopservices.h"
#include "reportfolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimer>
#include <QWebEngineDownloadItem>
#include <QWebEnginePage>
#include <QWebEngineProfile>

namespace {

const char *const wordCloudPngScript =
        "var d = document.getElementById('downloader');d.href = document.getElementById('canvas').toDataURL();"
        "d.download = 'image.png';d.click();";

QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void progressLine(const QString &line)
{
    QTextStream(stdout) << line << '\n';
}

} // namespace

ReportViewer::ReportViewer(const QString &pageFile, const QString &folder, int mode, QWidget *parent)
    : QDialog(parent)
    , m_ui(new Ui::ReportViewer)
    , m_mode(mode)
    , m_pageUrl(QUrl::fromLocalFile(pageFile))
    , m_folder(folder)
{
    m_ui->setupUi(this);
    if (m_mode == ReportFolders::WordCloudMode) {
        m_ui->print->hide();
        m_ui->saveDOCX->hide();
        m_ui->savePDF->setText(QStringLiteral("Save PNG"));
    }
    connect(QWebEngineProfile::defaultProfile(), &QWebEngineProfile::downloadRequested, this,
            &ReportViewer::onDownloadRequested);
    // Told to whoever watches the window (the test automation): the page is there to see.
    connect(m_ui->webView, &QWebEngineView::loadFinished, this, [this](bool ok) { setProperty("pageLoaded", ok); });
    if (qEnvironmentVariableIntValue("VELKARO_REPORT_VIEWER_AUTOCLOSE") == 1) {
        connect(m_ui->webView, &QWebEngineView::loadFinished, this,
                [this] { QTimer::singleShot(0, this, &QDialog::accept); });
    }
    m_ui->webView->load(m_pageUrl);
}

ReportViewer::~ReportViewer()
{
    ReportFolders::deleteFolder(m_folder);
    delete m_printer;
    delete m_ui;
}

QWebEnginePage *ReportViewer::page() const
{
    return m_ui->webView->page();
}

void ReportViewer::showError(const QString &text, bool critical)
{
    DesktopServices::instance()->message(critical ? QMessageBox::Critical : QMessageBox::Warning, tr("Error"), text);
}

void ReportViewer::on_openInBrowser_clicked()
{
    DesktopServices::instance()->openUrl(m_pageUrl);
}

void ReportViewer::saveImage()
{
    page()->runJavaScript(QString::fromLatin1(wordCloudPngScript));
}

void ReportViewer::on_print_clicked()
{
    delete m_printer;
    m_printer = new QPrinter(QPrinter::ScreenResolution);
    QPrintDialog dialog(m_printer, this);
    if (dialog.exec() != QDialog::Accepted) {
        delete m_printer;
        m_printer = nullptr;
        return;
    }
    printOn(m_printer);
}

void ReportViewer::printOn(QPrinter *printer)
{
    printer->setPageMargins(QMarginsF(10, 15, 10, 15), QPageLayout::Millimeter);
    QPointer<ReportViewer> self(this);
    page()->print(printer, [self, printer](bool ok) {
        if (!self)
            return;
        if (printer == self->m_printer) {
            delete self->m_printer;
            self->m_printer = nullptr;
        }
        emit self->printFinished(ok);
    });
}

void ReportViewer::on_savePDF_clicked()
{
    if (m_mode == ReportFolders::WordCloudMode) {
        saveImage();
        return;
    }
    QString path = DesktopServices::instance()->saveFileName(tr("Save Report as PDF"), documentsFolder(),
                                                             QStringLiteral("*.pdf"));
    if (path.isEmpty())
        return;
    if (!path.toLower().endsWith(QLatin1String(".pdf")))
        path += QStringLiteral(".pdf");
    savePdfTo(path);
}

void ReportViewer::savePdfTo(const QString &path)
{
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 20, 15, 20),
                             QPageLayout::Millimeter, QMarginsF(0, 0, 0, 0));
    QPointer<ReportViewer> self(this);
    page()->printToPdf(
            [self, path](const QByteArray &pdf) {
                if (!self)
                    return;
                if (pdf.isEmpty()) {
                    progressLine(QStringLiteral("no data to write into the pdf file"));
                    self->showError(tr("Failed to save the output PDF."), true);
                    emit self->pdfSaved(path, false);
                    return;
                }
                progressLine(QStringLiteral("writing the PDF to ") + path);
                QFile file(path);
                if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size()) {
                    progressLine(QStringLiteral("could not write the PDF file"));
                    self->showError(tr("Failed to save the output PDF. Make sure you have sufficient permissions to "
                                       "write in the directory."),
                                    true);
                    emit self->pdfSaved(path, false);
                    return;
                }
                file.close();
                progressLine(QStringLiteral("%1 bytes was written").arg(pdf.size()));
                const QFileInfo written(path);
                if (!written.exists() || !written.isReadable()) {
                    self->showError(tr("Failed to save the output PDF."), true);
                    emit self->pdfSaved(path, false);
                    return;
                }
                if (!DesktopServices::instance()->openUrl(QUrl::fromLocalFile(path)))
                    DesktopServices::instance()->openUrl(QUrl::fromLocalFile(written.absolutePath()));
                emit self->pdfSaved(path, true);
            },
            layout);
}

void ReportViewer::on_fullscreen_clicked()
{
    if (isMaximized())
        showNormal();
    else
        showMaximized();
}

bool ReportViewer::isInsideFolder(const QString &path) const
{
    const QString folder = QFileInfo(m_folder).canonicalFilePath();
    const QString target = QFileInfo(path).canonicalFilePath();
    return !folder.isEmpty() && !target.isEmpty()
            && (target == folder || target.startsWith(folder + QLatin1Char('/')));
}

void ReportViewer::on_saveHTML_clicked()
{
    const QString target = DesktopServices::instance()->existingFolder(tr("Select HTML Report Folder"), documentsFolder());
    if (target.isEmpty())
        return;
    // Copying into the folder being copied would walk its own copies without end.
    if (!isInsideFolder(target) && copyFolderRecursively(m_folder, target)) {
        DesktopServices::instance()->openUrl(QUrl::fromLocalFile(target));
        return;
    }
    showError(tr("It was not possible to save the HTML report in the selected folder."), false);
}

bool ReportViewer::copyFolderRecursively(const QString &source, const QString &destination)
{
    const QFileInfo from(source);
    if (from.isDir()) {
        if (!QFileInfo(destination).isDir()) {
            const QFileInfo to(destination);
            if (!QDir(to.absolutePath()).mkdir(to.fileName()))
                return false;
        }
        const QStringList entries =
                QDir(source).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString &name : entries) {
            if (!copyFolderRecursively(source + QLatin1Char('/') + name, destination + QLatin1Char('/') + name))
                return false;
        }
        return true;
    }
    if (QFileInfo::exists(destination)) {
        QFile::setPermissions(destination, QFile::permissions(destination) | QFileDevice::WriteOwner);
        QFile::remove(destination);
    }
    return QFile::copy(source, destination);
}

void ReportViewer::on_saveDOCX_clicked()
{
    page()->runJavaScript(QStringLiteral("generateDocx();"));
}

void ReportViewer::onDownloadRequested(QWebEngineDownloadItem *download)
{
    qDebug() << "download requested" << download->url();
    QString caption = tr("Save WordCloud as PNG");
    QString filter = QStringLiteral("*.png");
    if (m_mode == ReportFolders::ReportMode && !download->url().toString().toLower().endsWith(QLatin1String("png"))) {
        caption = tr("Save Report as docx");
        filter = QStringLiteral("*.docx");
    } else if (m_mode == ReportFolders::ReportMode) {
        caption = tr("Save image as PNG");
    }
    const QString path = DesktopServices::instance()->saveFileName(caption, documentsFolder(), filter);
    if (path.isEmpty()) {
        download->cancel();
        return;
    }
    const QFileInfo target(path);
    download->setDownloadDirectory(target.absolutePath());
    download->setDownloadFileName(target.fileName());
    download->accept();
    m_download = download;
    connect(download, &QWebEngineDownloadItem::finished, this, &ReportViewer::onDownloadFinished);
}

void ReportViewer::onDownloadFinished()
{
    QWebEngineDownloadItem *download = qobject_cast<QWebEngineDownloadItem *>(sender());
    if (!download)
        download = m_download;
    const QString path = download ? QDir(download->downloadDirectory()).filePath(download->downloadFileName())
                                  : QString();
    if (download && download->state() == QWebEngineDownloadItem::DownloadCompleted) {
        DesktopServices::instance()->openUrl(QUrl::fromLocalFile(path));
        emit downloadFinished(path, true);
        return;
    }
    showError(tr("Failed to save file."), false);
    emit downloadFinished(path, false);
}
