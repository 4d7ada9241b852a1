#pragma once

#include "csvreader.h"

#include <QAbstractTableModel>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;
class QTextCodec;

// A table model over the records of one CSV file: an optional header record and the data
// records, which may differ in length. Reading follows CsvReader.
class QxtCsvModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit QxtCsvModel(QObject *parent = nullptr);
    ~QxtCsvModel() override;

    // Replaces the records with those of the device (a device that cannot be opened reads
    // as empty). The header is replaced only when a header record is read.
    void setSource(QIODevice *file, bool withHeader = false, QChar separator = QLatin1Char(','),
                   QTextCodec *codec = nullptr);
    void setSource(const QString &filename, bool withHeader = false, QChar separator = QLatin1Char(','),
                   QTextCodec *codec = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool insertRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    bool insertColumns(int column, int count, const QModelIndex &parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    bool removeColumns(int column, int count, const QModelIndex &parent = QModelIndex()) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The encoding the last read decoded the file with ("UTF-8", "Windows-1252", ...);
    // empty when no file was read.
    QString encoding() const { return m_decoding.encoding; }
    // What the import dialog says about it: the encoding and, where the file is not UTF-8,
    // whose encoding was taken. Empty when no file was read.
    QString encodingNote() const;

    using QAbstractTableModel::setHeaderData;
    // Replaces the whole header.
    virtual void setHeaderData(const QStringList &data);

protected:
    QStringList header() const { return m_header; }

private:
    static bool isTextRole(int role);

    QList<QStringList> m_rows;
    QStringList m_header;
    int m_maxColumn = 0;
    CsvReader::Decoding m_decoding;
};

// The version of the table-model family this model belongs to.
QString qxtVersion();
