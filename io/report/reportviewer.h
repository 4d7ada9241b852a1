#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QUrl>

class QPrinter;
class QWebEngineDownloadItem;
class QWebEnginePage;

namespace Ui {
class ReportViewer;
}

// The modal window that shows a report or word-cloud folder's page and exports it: PDF
// (or PNG of the cloud), print, Word through the page's own script, a copy of the HTML
// folder, the desktop's browser. Closing it removes the folder.
//
// With the environment variable VELKARO_REPORT_VIEWER_AUTOCLOSE set to 1 the viewer closes
// itself as soon as its page has loaded, so that tests can drive the whole program.
class ReportViewer : public QDialog
{
    Q_OBJECT

public:
    ReportViewer(const QString &pageFile, const QString &folder, int mode, QWidget *parent = nullptr);
    ~ReportViewer() override;

    QWebEnginePage *page() const;
    int mode() const { return m_mode; }

    // Copies a file, or a folder's entries into destination (made when missing), replacing
    // files of the same names even when they are read-only.
    static bool copyFolderRecursively(const QString &source, const QString &destination);

    // The PDF export and the printing that the buttons start, after their dialogs.
    void savePdfTo(const QString &path);
    void printOn(QPrinter *printer);

signals:
    // The outcome of the asynchronous exports, after any message box.
    void pdfSaved(const QString &path, bool ok);
    void printFinished(bool ok);
    void downloadFinished(const QString &path, bool ok);

public slots:
    void on_openInBrowser_clicked();
    void saveImage();
    void on_print_clicked();
    void on_savePDF_clicked();
    void on_fullscreen_clicked();
    void on_saveHTML_clicked();
    void on_saveDOCX_clicked();
    void onDownloadRequested(QWebEngineDownloadItem *download);
    void onDownloadFinished();

private:
    void showError(const QString &text, bool critical);
    bool isInsideFolder(const QString &path) const;

    Ui::ReportViewer *m_ui;
    int m_mode;
    QUrl m_pageUrl;
    QString m_folder;
    QPrinter *m_printer = nullptr;
    QPointer<QWebEngineDownloadItem> m_download;
};
