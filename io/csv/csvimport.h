#pragma once

#include "qxtcsvmodel.h"

#include <QObject>
#include <QUrl>
#include <QVariantList>

// The application helper's CSV entry points: a preview of a file's header with a guessed
// kind per column, and the import entry that nothing calls any more.
class CsvImport : public QObject
{
    Q_OBJECT

public:
    explicit CsvImport(QObject *parent = nullptr);

    // One map per column: "cellValue" the name (one pair of surrounding quotes dropped),
    // "cellType" true unless the name holds "?". Empty for a file without columns.
    QVariantList importCSVHeader(const QUrl &file);
    // Imports nothing and announces nothing: the CSV import dialog imports through the
    // undo manager. It no longer blocks the store's signals, which hid edits made meanwhile.
    void importCSV(const QUrl &file, const QVariantList &headersModel);

private:
    QxtCsvModel m_csvModel;
};
