#pragma once

#include "qxtcsvmodel.h"

#include <QMap>

// The CSV table with a kind for every column, set by the user in the import dialog and
// guessed from the header when a file is read.
class CSVImportModel : public QxtCsvModel
{
    Q_OBJECT

public:
    enum ColumnType {
        Ignore = 0,
        Property = 1,
        Question = 2,
        Title = 3,
    };
    Q_ENUM(ColumnType)

    static constexpr int ColumnNameRole = 257;
    static constexpr int ColumnTypeRole = 258;

    explicit CSVImportModel(QObject *parent = nullptr);

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;
    // Replaces the header and guesses each column's kind: Question for a name holding "?",
    // Ignore for a blank name, Property otherwise.
    void setHeaderData(const QStringList &headers) override;

    int columnType(int section) const { return m_columnTypes.value(section, Ignore); }

private:
    QMap<int, int> m_columnTypes;
};
