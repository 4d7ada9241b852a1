#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// What the CSV import command reads of the table the user has typed in the import dialog:
// one record per source, one column per CSV column, each column with a kind. The dialog's
// model implements it; the command reads it on the undo worker while the dialog waits.
class CsvImportTable
{
public:
    enum ColumnKind {
        IgnoreColumn = 0,
        PropertyColumn = 1,
        QuestionColumn = 2,
        TitleColumn = 3,
    };

    virtual ~CsvImportTable() = default;

    // The pre-import check; with showErrorDialog the problem is shown to the user.
    virtual bool canImport(bool showErrorDialog) = 0;
    // Names of the Question (Property) columns, in column order.
    virtual QStringList questionColumnNames() const = 0;
    virtual QStringList propertyColumnNames() const = 0;

    virtual int recordCount() const = 0;
    virtual int csvColumnCount() const = 0;
    virtual int csvColumnKind(int column) const = 0;
    virtual QString csvColumnName(int column) const = 0;
    // The cell's text as stored: one pair of surrounding double quotes dropped.
    virtual QString cellText(int record, int column) const = 0;

    // One pair of double quotes around the whole text dropped; inner quotes stay.
    static QString withoutSurroundingQuotes(const QString &text)
    {
        if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
            return text.mid(1, text.size() - 2);
        return text;
    }
};

#define CsvImportTable_iid "org.velkaro.CsvImportTable"
Q_DECLARE_INTERFACE(CsvImportTable, CsvImportTable_iid)
