#pragma once

#include "questionanswer.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantList>

#include <memory>

class BZXFile;
class CsvImport;
class ReportFolders;
class SourceImporter;
namespace Search {
class SourceSearch;
}
class QClipboard;
class QQuickItemGrabResult;
class UndoManager;

// The native services that QML reaches as "appHelper" and that belong to no model: the
// clipboard, where a new zelbi goes, the text colour for a background, folders, pictures
// of a window or an item, the about text, the version, web addresses, the current author,
// and the project file the program was asked to open from outside.
//
// One instance lives for the whole run, on the GUI thread.
class AppHelper : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool clipboardContainsText READ clipboardContainsText NOTIFY clipboardContainsTextChanged)
    Q_PROPERTY(QString userInvokedFile READ userInvokedFile NOTIFY userInvokedFileChanged)
    Q_PROPERTY(bool isTouchEnabledDevice READ isTouchEnabledDevice NOTIFY dummySignal)
    // Where "Download Manual" goes.
    Q_PROPERTY(QUrl manualUrl READ manualUrl CONSTANT)

public:
    AppHelper(UndoManager *undoManager, BZXFile *file, QObject *parent = nullptr);
    ~AppHelper() override;

    BZXFile *file() const { return m_file; }
    UndoManager *undoManager() const { return m_undoManager; }

    bool clipboardContainsText() const { return m_clipboardContainsText; }
    QString userInvokedFile() const { return m_userInvokedFile; }
    bool isTouchEnabledDevice() const;

    // A project file the desktop asks the program to open. It passes the command line's
    // checks or is logged and ignored (false); a new file replaces the current one and
    // announces it, the same file again changes nothing.
    bool offerUserInvokedFile(const QString &path);

signals:
    void searchResultsAvailable(const QVariantList &results);
    void searchStarted();
    void searchFinished();
    void clipboardContainsTextChanged();
    void userInvokedFileChanged();
    void dummySignal();
    void csvImportProgress(int record, int of, int progress, bool finished);

public slots:
    void clipboardDataChanged();

public:
    // Black on light backgrounds, white on dark ones; the background's alpha is ignored.
    Q_INVOKABLE QColor contrastFontColor(const QColor &background) const;
    Q_INVOKABLE QColor memoColor() const;
    // A long answer's markup in the pieces a source view lays out one by one
    // (AnswerMarkupLoader::pieces):
    // a list of {"offset": where the piece starts in the stored markup, "markup": its text};
    // empty when the answer is short enough to be laid out whole.
    Q_INVOKABLE QVariantList answerPieces(const QString &markup) const;
    // The length of the text an answer's markup shows, and the most a source view shows
    // (QuestionAnswer::maximumShownLength): a longer answer is not laid out.
    Q_INVOKABLE int shownLength(const QString &markup) const;
    Q_INVOKABLE int maximumShownLength() const;

    // REFI-QDA exchange: the import fills the open, empty project; the export writes the
    // open project (".qdpx" added when missing) and replaces the file only once complete.
    Q_INVOKABLE bool importQDPX(const QString &inputFile, const QString &author, int canvasWidth, int canvasHeight);
    Q_INVOKABLE bool exportQDPX(const QString &outputFile);
    // For the user after the last import: why it was refused, or what of the archive was
    // left out; empty when all of it was imported.
    Q_INVOKABLE QString qdpxImportReport() const { return m_qdpxImportReport; }

    // Source import from documents and the clipboard.
    Q_INVOKABLE void batchImportQuestions(bool selectWholeFolder);
    Q_INVOKABLE int batchImportQuestions(const QUrl &folder, const QString &questionMarker,
                                         const QString &answerMarker, bool showInfo = true);
    Q_INVOKABLE int batchImportQuestions(const QList<QUrl> &files, const QString &questionMarker,
                                         const QString &answerMarker, bool showInfo = true);
    Q_INVOKABLE QVariantList importQuestions(const QUrl &file, const QString &questionMarker,
                                             const QString &answerMarker);
    Q_INVOKABLE QVariantList importQuestionsFromClipboard(const QString &questionMarker, const QString &answerMarker);
    Q_INVOKABLE bool saveImportedQuestions(const QString &sourceTitle, const QVariantList &questions);

    Q_INVOKABLE QString hostNotFoundErrorTr(const QString &host) const;

    // CSV tables: the header preview with a guessed kind per column.
    Q_INVOKABLE QVariantList importCSVHeader(const QUrl &file);
    Q_INVOKABLE void importCSV(const QUrl &file, const QVariantList &headersModel);

    // Full-text search: runs on the global thread pool and answers with searchStarted,
    // searchResultsAvailable and searchFinished; a later search replaces one that runs.
    Q_INVOKABLE void search(const QString &term, int sourceId, bool wholeWords, bool alternativeEndings,
                            bool searchCodedTextOnly, const QStringList &synonyms, const QVariantList &queryCriteria,
                            bool isAndOperator);
    Q_INVOKABLE QuestionAnswer extendedSearchResult(int sourceId, int questionId, int start, int length) const;

    Q_INVOKABLE void dumpObject(const QVariant &o) const;
    Q_INVOKABLE QVariantList synonyms(const QString &word) const;

    // Word export of sources: one document, or one per source in a folder.
    Q_INVOKABLE bool exportDocx(const QUrl &docxURL);
    Q_INVOKABLE bool exportDocxWithSeparateSources(const QUrl &outFolder, bool open = true, bool useGUID = false,
                                                   bool includeTitle = true);
    // Saves a picture of a Qt Quick window, its white margin cut off, as PNG; any other
    // object is ignored. The outcome is only logged.
    Q_INVOKABLE void grab(QObject *window, const QString &outputFile);
    // Whether the folder exists afterwards (made with its missing parents).
    Q_INVOKABLE bool createPath(const QString &path) const;
    // The name stamped on the records that edits create from now on.
    Q_INVOKABLE bool writeReportData(const QString &reportFolder, const QVariantList &criteria,
                                     bool generateHierarchyViews, bool generateOverlapViews);
    Q_INVOKABLE bool writeWordCloudData(const QString &reportFolder);
    // Begins writing the report's data on a worker while its pictures are drawn; see
    // ReportFolders::startReportData. cancelReportData stops it and waits.
    Q_INVOKABLE bool startReportData(const QString &reportFolder, const QVariantList &criteria,
                                     bool generateHierarchyViews, bool generateOverlapViews);
    Q_INVOKABLE void cancelReportData();
    Q_INVOKABLE void setCurrentAuthor(const QString &author);
    // The notices shown in the about box; empty when they cannot be read.
    Q_INVOKABLE QString aboutDialogContent() const;
    Q_INVOKABLE void goToWebsite() const;
    QUrl manualUrl() const;
    // {"x": x, "y": y}: where a new top-level zelbi goes on a canvas of that size.
    Q_INVOKABLE QVariant calculateNewZelbiPosition(int canvasWidth, int canvasHeight) const;
    // Saves the grabbed picture of an item, its transparent margin cut off, as PNG.
    // False for no picture, a picture without content, or a failed save.
    Q_INVOKABLE bool saveGrabbedItem(QQuickItemGrabResult *grabResult, const QString &outputFile) const;
    Q_INVOKABLE void setClipboardText(const QString &text);
    Q_INVOKABLE bool isDirectoryWritable(const QString &path) const;
    Q_INVOKABLE void processEvents() const;
    // Report and word-cloud folders live in the temporary folder; only those can be deleted.
    Q_INVOKABLE QString createReportFolder() const;
    Q_INVOKABLE QString createWordCloudFolder() const;
    Q_INVOKABLE bool deleteFolder(const QString &path) const;
    // Why the work files (report folders among them) cannot be kept for the clean-up at the
    // next start, in words for the user; empty when they can. The window says it once.
    Q_INVOKABLE QString workFilesProblem() const;
    // The open dialog calls this once it has used the file.
    Q_INVOKABLE void clearUserInvokedFile();
    Q_INVOKABLE QString applicationVersion() const;
    Q_INVOKABLE bool openUrl(const QUrl &url) const;

private:
    void setUserInvokedFile(const QString &path);

    BZXFile *m_file = nullptr;
    UndoManager *m_undoManager = nullptr;
    QClipboard *m_clipboard = nullptr;
    bool m_clipboardContainsText = false;
    QString m_userInvokedFile;
    QString m_qdpxImportReport;
    Search::SourceSearch *m_search = nullptr;
    SourceImporter *m_importer = nullptr;
    CsvImport *m_csvImport = nullptr;
    std::unique_ptr<ReportFolders> m_reportFolders;
};
