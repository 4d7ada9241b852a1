#include "transposedcsvimportmodel.h"

#include "bzxfile.h"
#include "csvimportmodel.h"
#include "desktopservices.h"
#include "questionanswer.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSet>

TransposedCSVImportModel::TransposedCSVImportModel(QObject *parent)
    : TransposeProxyModel(parent)
    , m_csv(new CSVImportModel(this))
{
    setSourceModel(m_csv);
}

bool TransposedCSVImportModel::openFile(const QUrl &url)
{
    m_csv->setSource(url.toLocalFile(), true, QLatin1Char(','));
    QStringList headers;
    for (int column = 0; column < m_csv->columnCount(); ++column)
        headers.append(withoutSurroundingQuotes(m_csv->headerData(column, Qt::Horizontal).toString()));
    m_csv->setHeaderData(headers);
    if (BZXFile::instance()->singleQuestionMode())
        keepOneQuestion();
    beginResetModel();
    endResetModel();
    emit sourcesCountChanged();
    return m_csv->rowCount() > 0;
}

QString TransposedCSVImportModel::encoding() const
{
    return m_csv->encoding();
}

QString TransposedCSVImportModel::encodingNote() const
{
    return m_csv->encodingNote();
}

void TransposedCSVImportModel::setSectionType(int section, int type)
{
    setHeaderData(section, Qt::Vertical, type, CSVImportModel::ColumnTypeRole);
    const int last = columnCount() - 1;
    if (last >= 0)
        emit dataChanged(index(section, 0), index(section, last), {CSVImportModel::ColumnTypeRole});
}

QVariantList TransposedCSVImportModel::columnTypeDropDownModel() const
{
    static const QVariantList kinds = [] {
        auto kind = [](const char *name, int value) {
            return QVariantMap{{QStringLiteral("name"), QCoreApplication::translate("QObject", name)},
                               {QStringLiteral("value"), value}};
        };
        return QVariantList{kind("Ignore", IgnoreColumn), kind("Question", QuestionColumn),
                            kind("Property", PropertyColumn), kind("Title", TitleColumn)};
    }();
    return kinds;
}

int TransposedCSVImportModel::columnTypeDropDownIndex(int value) const
{
    const QVariantList kinds = columnTypeDropDownModel();
    for (int i = 0; i < kinds.size(); ++i) {
        if (kinds.at(i).toMap().value(QStringLiteral("value")).toInt() == value)
            return i;
    }
    return 0;
}

void TransposedCSVImportModel::keepOneQuestion()
{
    // A free-flow source has one text. The first column asking a question is it; without
    // one, the column holding the most text, since the others (names, dates, groups) are
    // what the sources are sorted by.
    int question = -1;
    qint64 mostText = 0;
    for (int column = 0; column < m_csv->columnCount(); ++column) {
        if (m_csv->columnType(column) == QuestionColumn) {
            question = column;
            break;
        }
        if (m_csv->columnType(column) != PropertyColumn)
            continue;
        qint64 text = 0;
        for (int record = 0; record < m_csv->rowCount(); ++record)
            text += cellText(record, column).size();
        if (text > mostText) {
            mostText = text;
            question = column;
        }
    }
    for (int column = 0; column < m_csv->columnCount(); ++column) {
        const int kind = m_csv->columnType(column);
        if (column == question)
            m_csv->setHeaderData(column, Qt::Horizontal, QuestionColumn, CSVImportModel::ColumnTypeRole);
        else if (kind == QuestionColumn)
            m_csv->setHeaderData(column, Qt::Horizontal, PropertyColumn, CSVImportModel::ColumnTypeRole);
    }
}

bool TransposedCSVImportModel::canImport(bool showErrorDialog)
{
    const QString problem = importProblem();
    if (problem.isEmpty())
        return true;
    showImportError(showErrorDialog, problem);
    return false;
}

QString TransposedCSVImportModel::importProblem() const
{
    const QStringList names = questionColumnNames();
    const int distinct = QSet<QString>(names.begin(), names.end()).size();
    const bool singleQuestion = BZXFile::instance()->singleQuestionMode();
    QString problem;
    if (distinct == 0)
        problem = tr("Please select at least one question.");
    else if (distinct > 1 && singleQuestion)
        problem = tr("Only one question may be selected in free flow text mode.");
    else if (distinct != names.size())
        problem = tr("One or more identical questions appear multiple times.");
    else if (sourcesCount() == 0)
        problem = tr("The selected file has no entries to import.");
    else
        problem = tooLongAnswer();
    return problem;
}

QString TransposedCSVImportModel::tooLongAnswer() const
{
    // A cell is stored as plain text: its length is the length the source view shows.
    for (int column = 0; column < m_csv->columnCount(); ++column) {
        if (m_csv->columnType(column) != QuestionColumn)
            continue;
        for (int record = 0; record < m_csv->rowCount(); ++record) {
            const int length = cellText(record, column).size();
            if (length <= QuestionAnswer::maximumShownLength)
                continue;
            const QLocale locale;
            return tr("The answer of entry %1 to \"%2\" has %3 characters, more than the %4 characters a source's "
                      "text can have.")
                    .arg(record + 1)
                    .arg(csvColumnName(column), locale.toString(length),
                         locale.toString(QuestionAnswer::maximumShownLength));
        }
    }
    return QString();
}

QVariant TransposedCSVImportModel::data(const QModelIndex &index, int role) const
{
    if (role == CSVImportModel::ColumnNameRole || role == CSVImportModel::ColumnTypeRole)
        return headerData(index.row(), Qt::Vertical, role);
    return sourceModel()->data(mapToSource(index), role);
}

QHash<int, QByteArray> TransposedCSVImportModel::roleNames() const
{
    QHash<int, QByteArray> names = TransposeProxyModel::roleNames();
    names.insert(CSVImportModel::ColumnTypeRole, QByteArrayLiteral("columnType"));
    names.insert(CSVImportModel::ColumnNameRole, QByteArrayLiteral("columnName"));
    return names;
}

QStringList TransposedCSVImportModel::questionColumnNames() const
{
    return columnNamesOfKind(QuestionColumn);
}

QStringList TransposedCSVImportModel::propertyColumnNames() const
{
    return columnNamesOfKind(PropertyColumn);
}

int TransposedCSVImportModel::csvColumnKind(int column) const
{
    return m_csv->columnType(column);
}

QString TransposedCSVImportModel::csvColumnName(int column) const
{
    return m_csv->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

QString TransposedCSVImportModel::cellText(int record, int column) const
{
    return withoutSurroundingQuotes(m_csv->data(m_csv->index(record, column)).toString());
}

void TransposedCSVImportModel::showImportError(bool show, const QString &problem) const
{
    if (!show)
        return;
    DesktopServices::instance()->message(
            QMessageBox::Critical, tr("Error"),
            tr("Cannot start import. Please fix the following problem:\n\n%1").arg(problem));
}

QStringList TransposedCSVImportModel::columnNamesOfKind(int kind) const
{
    QStringList names;
    for (int column = 0; column < m_csv->columnCount(); ++column) {
        if (m_csv->columnType(column) == kind)
            names.append(csvColumnName(column));
    }
    return names;
}
