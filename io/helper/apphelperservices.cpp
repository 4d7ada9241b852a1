// The rows of the application helper that hand their work to a service of their own:
// import, CSV preview, search, Word export, REFI-QDA exchange and report folders.

#include "apphelper.h"

#include "csvimport.h"
#include "docxexport.h"
#include "qdpxexporter.h"
#include "qdpximporter.h"
#include "questionanswer.h"
#include "reportfolders.h"
#include "sourceimporter.h"
#include "sourcesearch.h"
#include "workfiles.h"

bool AppHelper::importQDPX(const QString &inputFile, const QString &author, int canvasWidth, int canvasHeight)
{
    return QDPXImporter::importQDPX(m_file, inputFile, author, canvasWidth, canvasHeight, &m_qdpxImportReport);
}

bool AppHelper::exportQDPX(const QString &outputFile)
{
    return QDPXExporter::exportQDPX(m_file, outputFile);
}

void AppHelper::batchImportQuestions(bool selectWholeFolder)
{
    m_importer->batchImportQuestions(selectWholeFolder);
}

int AppHelper::batchImportQuestions(const QUrl &folder, const QString &questionMarker, const QString &answerMarker,
                                    bool showInfo)
{
    return m_importer->batchImportQuestions(folder, questionMarker, answerMarker, showInfo);
}

int AppHelper::batchImportQuestions(const QList<QUrl> &files, const QString &questionMarker,
                                    const QString &answerMarker, bool showInfo)
{
    return m_importer->batchImportQuestions(files, questionMarker, answerMarker, showInfo);
}

QVariantList AppHelper::importQuestions(const QUrl &file, const QString &questionMarker, const QString &answerMarker)
{
    return m_importer->importQuestions(file, questionMarker, answerMarker);
}

QVariantList AppHelper::importQuestionsFromClipboard(const QString &questionMarker, const QString &answerMarker)
{
    return m_importer->importQuestionsFromClipboard(questionMarker, answerMarker);
}

bool AppHelper::saveImportedQuestions(const QString &sourceTitle, const QVariantList &questions)
{
    return m_importer->saveImportedQuestions(sourceTitle, questions);
}

QVariantList AppHelper::importCSVHeader(const QUrl &file)
{
    return m_csvImport->importCSVHeader(file);
}

void AppHelper::importCSV(const QUrl &file, const QVariantList &headersModel)
{
    m_csvImport->importCSV(file, headersModel);
}

void AppHelper::search(const QString &term, int sourceId, bool wholeWords, bool alternativeEndings,
                       bool searchCodedTextOnly, const QStringList &synonyms, const QVariantList &queryCriteria,
                       bool isAndOperator)
{
    m_search->startSearch(term, sourceId, wholeWords, alternativeEndings, searchCodedTextOnly, synonyms,
                          queryCriteria, isAndOperator);
}

QuestionAnswer AppHelper::extendedSearchResult(int sourceId, int questionId, int start, int length) const
{
    return m_search->extendedResult(sourceId, questionId, start, length);
}

QVariantList AppHelper::synonyms(const QString &word) const
{
    return Search::SourceSearch::synonyms(word);
}

bool AppHelper::exportDocx(const QUrl &docxURL)
{
    return DocxExport::exportDocx(m_file, docxURL);
}

bool AppHelper::exportDocxWithSeparateSources(const QUrl &outFolder, bool open, bool useGUID, bool includeTitle)
{
    return DocxExport::exportDocxWithSeparateSources(m_file, outFolder, open, useGUID, includeTitle);
}

bool AppHelper::writeReportData(const QString &reportFolder, const QVariantList &criteria,
                                bool generateHierarchyViews, bool generateOverlapViews)
{
    return m_reportFolders->writeReportData(reportFolder, criteria, generateHierarchyViews, generateOverlapViews);
}

bool AppHelper::startReportData(const QString &reportFolder, const QVariantList &criteria,
                                bool generateHierarchyViews, bool generateOverlapViews)
{
    return m_reportFolders->startReportData(reportFolder, criteria, generateHierarchyViews, generateOverlapViews);
}

void AppHelper::cancelReportData()
{
    m_reportFolders->cancelReportData();
}

bool AppHelper::writeWordCloudData(const QString &reportFolder)
{
    return m_reportFolders->writeWordCloudData(reportFolder);
}

QString AppHelper::createReportFolder() const
{
    return m_reportFolders->createReportFolder();
}

QString AppHelper::createWordCloudFolder() const
{
    return m_reportFolders->createWordCloudFolder();
}

bool AppHelper::deleteFolder(const QString &path) const
{
    // A data.js still being written would come back into the removed folder.
    m_reportFolders->cancelReportData();
    return ReportFolders::deleteFolder(path);
}

QString AppHelper::workFilesProblem() const
{
    return WorkFiles::problem();
}
