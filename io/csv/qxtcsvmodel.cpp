#include "qxtcsvmodel.h"

#include "csvreader.h"

#include <QFile>

QxtCsvModel::QxtCsvModel(QObject *parent) : QAbstractTableModel(parent) {}

QxtCsvModel::~QxtCsvModel() = default;

void QxtCsvModel::setSource(QIODevice *file, bool withHeader, QChar separator, QTextCodec *codec)
{
    beginResetModel();
    m_rows.clear();
    m_maxColumn = withHeader ? 0 : m_header.size();
    m_decoding = CsvReader::Decoding();
    QList<QStringList> records;
    if (file && (file->isOpen() || file->open(QIODevice::ReadOnly))) {
        records = CsvReader::parse(CsvReader::decode(file->readAll(), codec, &m_decoding), separator);
        file->close();
    }
    bool headerRead = !withHeader;
    for (const QStringList &record : qAsConst(records)) {
        if (!headerRead) {
            m_header = record;
            headerRead = true;
        } else {
            m_rows.append(record);
        }
        m_maxColumn = qMax(m_maxColumn, record.size());
    }
    endResetModel();
}

void QxtCsvModel::setSource(const QString &filename, bool withHeader, QChar separator, QTextCodec *codec)
{
    QFile file(filename);
    setSource(&file, withHeader, separator, codec);
}

QString QxtCsvModel::encodingNote() const
{
    using Reason = CsvReader::Decoding::Reason;
    const QString &encoding = m_decoding.encoding;
    if (encoding.isEmpty())
        return QString();
    switch (m_decoding.reason) {
    case Reason::ByteOrderMark: return tr("Read as %1, as the mark at the file's start says.").arg(encoding);
    case Reason::SystemEncoding: return tr("Read as %1 (the system's encoding): the file is not UTF-8.").arg(encoding);
    case Reason::WindowsFallback: return tr("Read as %1: the file is not UTF-8.").arg(encoding);
    case Reason::Given:
    case Reason::Utf8: break;
    }
    return tr("Read as %1.").arg(encoding);
}

int QxtCsvModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int QxtCsvModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_maxColumn;
}

bool QxtCsvModel::isTextRole(int role)
{
    return role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::UserRole;
}

QVariant QxtCsvModel::data(const QModelIndex &index, int role) const
{
    if (!isTextRole(role) || !index.isValid() || index.parent().isValid())
        return QVariant();
    if (index.row() >= m_rows.size())
        return QVariant();
    const QStringList &record = m_rows.at(index.row());
    if (index.column() >= record.size())
        return QVariant();
    return record.at(index.column());
}

bool QxtCsvModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!isTextRole(role) || !index.isValid() || index.parent().isValid())
        return false;
    const int row = index.row();
    const int column = index.column();
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return false;
    QStringList &record = m_rows[row];
    while (record.size() <= column)
        record.append(QString());
    record[column] = value.toString();
    emit dataChanged(index, index);
    return true;
}

QVariant QxtCsvModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < m_header.size() && isTextRole(role))
        return m_header.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool QxtCsvModel::insertRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || count < 1 || row < 0 || row > m_rows.size())
        return false;
    beginInsertRows(parent, row, row + count - 1);
    for (int i = 0; i < count; ++i)
        m_rows.insert(row, QStringList());
    endInsertRows();
    return true;
}

bool QxtCsvModel::insertColumns(int column, int count, const QModelIndex &parent)
{
    if (parent.isValid() || count < 1 || column < 0 || column > m_maxColumn)
        return false;
    beginInsertColumns(parent, column, column + count - 1);
    for (QStringList &record : m_rows) {
        while (record.size() < column)
            record.append(QString());
        for (int i = 0; i < count; ++i)
            record.insert(column, QString());
    }
    while (m_header.size() < column)
        m_header.append(QString());
    for (int i = 0; i < count; ++i)
        m_header.insert(column, QString());
    m_maxColumn += count;
    endInsertColumns();
    return true;
}

bool QxtCsvModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || count < 1 || row < 0 || row + count > m_rows.size())
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    m_rows.erase(m_rows.begin() + row, m_rows.begin() + row + count);
    endRemoveRows();
    return true;
}

bool QxtCsvModel::removeColumns(int column, int count, const QModelIndex &parent)
{
    if (parent.isValid() || count < 1 || column < 0 || column + count > m_maxColumn)
        return false;
    beginRemoveColumns(parent, column, column + count - 1);
    auto removeFrom = [column, count](QStringList &record) {
        for (int i = qMin(record.size(), column + count) - 1; i >= column; --i)
            record.removeAt(i);
    };
    for (QStringList &record : m_rows)
        removeFrom(record);
    removeFrom(m_header);
    m_maxColumn -= count;
    endRemoveColumns();
    return true;
}

Qt::ItemFlags QxtCsvModel::flags(const QModelIndex &index) const
{
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

void QxtCsvModel::setHeaderData(const QStringList &data)
{
    m_header = data;
    emit headerDataChanged(Qt::Horizontal, 0, data.size());
}

QString qxtVersion()
{
    return QStringLiteral("0.7.0");
}
