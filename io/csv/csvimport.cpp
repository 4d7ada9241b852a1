#include "csvimport.h"

#include "csvimporttable.h"

#include <QtDebug>

CsvImport::CsvImport(QObject *parent) : QObject(parent) {}

QVariantList CsvImport::importCSVHeader(const QUrl &file)
{
    m_csvModel.setSource(file.toLocalFile(), true, QLatin1Char(','));
    QVariantList header;
    for (int column = 0; column < m_csvModel.columnCount(); ++column) {
        const QString name = CsvImportTable::withoutSurroundingQuotes(
                m_csvModel.headerData(column, Qt::Horizontal).toString());
        header.append(QVariantMap{{QStringLiteral("cellValue"), name},
                                  {QStringLiteral("cellType"), !name.contains(QLatin1Char('?'))}});
    }
    qDebug() << header;
    return header;
}

void CsvImport::importCSV(const QUrl &file, const QVariantList &headersModel)
{
    qDebug().noquote() << QString::fromUtf8(Q_FUNC_INFO) << "imports nothing:" << file << headersModel.size()
                       << "columns";
}
