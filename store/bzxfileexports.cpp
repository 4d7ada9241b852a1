/*
 * Routes the CSV export, the reduced-copy exports and the highlight-by-criteria lookup of BZXFile
 * to helper classes and free functions. Every entry point first checks isOpened and stops early
 * without a project. The two reduced-copy exports also clear m_lastWriteError, fill it when no
 * project is open, and pass its address so the helper can record its own failure.
 */
#include "bzxfile.h"

#include "criteriasearch.h"
#include "csvexport.h"
#include "reducedcopy.h"

#include <QDebug>

// CSV export and reduced copies.

bool BZXFile::exportAsCSV(QString outputFolder)
{
    // Without a project every finder fails quietly and the files would hold headers only.
    if (!isOpened()) {
        qDebug() << "CSV export: no project is open";
        return false;
    }
    return CsvExport(this).exportAsCSV(outputFolder);
}

bool BZXFile::exportBZXStructure(QString outputFile)
{
    // Cleared before anything else, so a caller reading the error after a successful export never
    // sees text left from an earlier call.
    m_lastWriteError.clear();
    if (!isOpened()) {
        qDebug() << "Structure export: no project is open";
        m_lastWriteError = tr("No project is open.");
        return false;
    }
    // Only the structure export receives singleQuestionMode; the sources export below takes no
    // such flag.
    return ReducedCopy::exportStructure(QSqlDatabase(), outputFile, singleQuestionMode(), &m_lastWriteError);
}

bool BZXFile::exportBZXSources(QString outputFile)
{
    m_lastWriteError.clear();
    if (!isOpened()) {
        qDebug() << "Sources export: no project is open";
        m_lastWriteError = tr("No project is open.");
        return false;
    }
    return ReducedCopy::exportSources(QSqlDatabase(), outputFile, &m_lastWriteError);
}

// Query criteria.

QVariantList BZXFile::highlightsForZelbiIdAndCriteria(QVariant zelbiId, QVariantList criteria) const
{
    QVariantList result;
    if (!isOpened())
        return result;
    // The leading :: selects the free function of the same name; unqualified, the lookup would
    // find this member and call itself. A non-numeric zelbiId becomes 0 through toInt.
    const QList<QVariantMap> maps = ::highlightsForZelbiIdAndCriteria(zelbiId.toInt(), criteria);
    result.reserve(maps.size());
    for (const QVariantMap &map : maps)
        result.append(map);
    return result;
}
