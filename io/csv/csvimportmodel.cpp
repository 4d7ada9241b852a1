#include "csvimportmodel.h"

#include <QtDebug>

CSVImportModel::CSVImportModel(QObject *parent) : QxtCsvModel(parent) {}

QVariant CSVImportModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == ColumnTypeRole && m_columnTypes.contains(section))
        return m_columnTypes.value(section);
    if (role == ColumnNameRole)
        return QxtCsvModel::headerData(section, orientation, Qt::DisplayRole);
    return QxtCsvModel::headerData(section, orientation, role);
}

bool CSVImportModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (role != ColumnTypeRole || orientation != Qt::Horizontal)
        return QAbstractItemModel::setHeaderData(section, orientation, value, role);
    m_columnTypes.insert(section, value.toInt());
    emit headerDataChanged(Qt::Horizontal, section, section);
    return true;
}

void CSVImportModel::setHeaderData(const QStringList &headers)
{
    m_columnTypes.clear();
    for (int column = columnCount() - 1; column >= 0; --column) {
        const QString name = headers.value(column);
        // A column without a name could only make a nameless key or question.
        if (name.trimmed().isEmpty())
            m_columnTypes.insert(column, Ignore);
        else
            m_columnTypes.insert(column, name.contains(QLatin1Char('?')) ? Question : Property);
    }
    qDebug() << "opts" << m_columnTypes;
    QxtCsvModel::setHeaderData(headers);
}
