#pragma once

#include "csvimporttable.h"
#include "transposeproxymodel.h"

#include <QUrl>
#include <QVariantList>

class CSVImportModel;

// The CSV import dialog's table: one row per CSV column (its name and kind), one column per
// record. It owns the CSV model it shows and is what the import command reads.
class TransposedCSVImportModel : public TransposeProxyModel, public CsvImportTable
{
    Q_OBJECT
    Q_INTERFACES(CsvImportTable)
    Q_PROPERTY(int sourcesCount READ sourcesCount NOTIFY sourcesCountChanged)
    // The encoding the file was read with, for the dialog to say; empty before a file is read.
    Q_PROPERTY(QString encoding READ encoding NOTIFY sourcesCountChanged)
    // The sentence the dialog shows about it (QxtCsvModel::encodingNote).
    Q_PROPERTY(QString encodingNote READ encodingNote NOTIFY sourcesCountChanged)

public:
    explicit TransposedCSVImportModel(QObject *parent = nullptr);

    int sourcesCount() const { return columnCount(); }
    QString encoding() const;
    QString encodingNote() const;

    // Reads the file (header on, comma-separated) and guesses the column kinds anew; true
    // when it holds at least one record besides the header.
    Q_INVOKABLE bool openFile(const QUrl &url);
    Q_INVOKABLE virtual void setSectionType(int section, int type);
    // The kinds for the dialog's combo box: maps of "name" and "value".
    Q_INVOKABLE QVariantList columnTypeDropDownModel() const;
    // The position of the kind in that list; 0 (Ignore) for an unknown kind.
    Q_INVOKABLE int columnTypeDropDownIndex(int value) const;
    Q_INVOKABLE bool canImport(bool showErrorDialog) override;
    // What canImport would refuse, so the dialog can say it before Import is pressed; empty
    // when the import can start.
    Q_INVOKABLE QString importProblem() const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    QStringList questionColumnNames() const override;
    QStringList propertyColumnNames() const override;
    int recordCount() const override { return sourcesCount(); }
    int csvColumnCount() const override { return rowCount(); }
    int csvColumnKind(int column) const override;
    QString csvColumnName(int column) const override;
    QString cellText(int record, int column) const override;

    void showImportError(bool show, const QString &problem) const;

signals:
    void sourcesCountChanged();

private:
    QStringList columnNamesOfKind(int kind) const;
    // A free-flow project takes one question column: the guess keeps one and makes the
    // other guessed questions properties, so the kinds the dialog starts with import.
    void keepOneQuestion();
    // The first answer longer than a source's text can be
    // (QuestionAnswer::maximumShownLength), named by its entry and question; empty when none is.
    QString tooLongAnswer() const;

    CSVImportModel *m_csv = nullptr;
};
