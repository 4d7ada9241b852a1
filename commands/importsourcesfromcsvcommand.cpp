#include "importsourcesfromcsvcommand.h"

#include "addanswercommand.h"
#include "addmetadatacommand.h"
#include "addmetadatakeycommand.h"
#include "addmetadatavaluecommand.h"
#include "addsourcecommand.h"
#include "batchoperationmanager.h"
#include "bzxfile.h"
#include "csvimporttable.h"
#include "deletequestioncommand.h"
#include "idmanager.h"
#include "importsourcecommand.h"
#include "sharedmodelaccess.h"

#include <QHash>

namespace {
// Stands for the name of a column that is not a Question column, so that no question text
// can ever match it.
const QString invalidQuestion = QStringLiteral("__VELKARO_INVALID_QUESTION");

// The position of the n-th occurrence (n counting from 0) of the name in the list; -1 when
// it occurs fewer times.
int nthIndexOf(const QStringList &names, const QString &name, int n)
{
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i) == name && n-- == 0)
            return i;
    }
    return -1;
}
} // namespace

ImportSourcesFromCSVCommand::ImportSourcesFromCSVCommand(CsvImportTable *table, BZXFile *file,
                                                         QUndoCommand *parent)
    : FileManipulationCommand(file, parent)
{
    if (!table || !file || !table->canImport(false)) {
        invalidate();
        return;
    }
    const QList<Question> questions = buildQuestions(table);
    if (questions.isEmpty()) {
        invalidate();
        return;
    }
    const QList<int> columns = questionColumns(table, questions);
    const QList<int> keyIds = keyColumns(table, buildKeys(table));
    m_values = SourceMetadataValue::findAll();
    for (int record = 0; record < table->recordCount(); ++record)
        buildRecord(table, record, questions, columns, keyIds);
}

QList<Question> ImportSourcesFromCSVCommand::buildQuestions(CsvImportTable *table)
{
    QList<Question> questions = ImportSourceCommand::storedQuestions();
    // A free-flow project has exactly one question, which the table's question column fills.
    if (file()->singleQuestionMode())
        return questions.mid(0, 1);

    const SourceModelAccess *sources = file()->sourceModelAccess();
    if (questions.size() == 1 && questions.first().question().isEmpty() && sources
        && sources->records().isEmpty()) {
        new DeleteQuestionCommand(questions.first().questionId(), file(), this);
        questions.clear();
    }
    const int firstOrder = questions.isEmpty() ? 1 : ImportSourceCommand::nextQuestionOrder(file());
    ImportSourceCommand::addMissingQuestions(table->questionColumnNames(), firstOrder, file(), this, questions);
    return questions;
}

QList<SourceMetadataKey> ImportSourcesFromCSVCommand::buildKeys(CsvImportTable *table)
{
    QList<SourceMetadataKey> keys = SourceMetadataKey::findAll();
    QStringList propertyNames = table->propertyColumnNames();
    // A key needs a name; a nameless key would be refused and take the whole import with it.
    propertyNames.removeAll(QString());
    QStringList newNames = propertyNames;
    newNames.removeDuplicates();
    for (const SourceMetadataKey &key : qAsConst(keys))
        newNames.removeOne(key.key());
    for (const QString &name : qAsConst(newNames)) {
        if (name.trimmed().isEmpty())
            continue;
        SourceMetadataKey key;
        key.setKeyId(IdManager::instance().nextSourceMetadataKeyId());
        key.setKey(name);
        key.setMultipleChoice(propertyNames.count(name) > 1);
        new AddMetadataKeyCommand(key, file(), this);
        keys.append(key);
    }
    return keys;
}

QList<int> ImportSourcesFromCSVCommand::questionColumns(CsvImportTable *table,
                                                        const QList<Question> &questions) const
{
    QStringList names;
    for (int column = 0; column < table->csvColumnCount(); ++column) {
        const bool isQuestion = table->csvColumnKind(column) == CsvImportTable::QuestionColumn;
        names.append(isQuestion ? table->csvColumnName(column) : invalidQuestion);
    }
    QList<int> columns;
    if (file()->singleQuestionMode()) {
        for (int column = 0; column < names.size() && columns.isEmpty(); ++column) {
            if (names.at(column) != invalidQuestion)
                columns.append(column);
        }
        return columns;
    }
    // A text that two stored questions share: the n-th of them takes the n-th such column.
    QHash<QString, int> seen;
    for (const Question &question : questions)
        columns.append(nthIndexOf(names, question.question(), seen[question.question()]++));
    return columns;
}

QList<int> ImportSourcesFromCSVCommand::keyColumns(CsvImportTable *table, const QList<SourceMetadataKey> &keys) const
{
    QList<int> keyIds;
    for (int column = 0; column < table->csvColumnCount(); ++column) {
        int keyId = -1;
        const QString name = table->csvColumnName(column);
        if (table->csvColumnKind(column) == CsvImportTable::PropertyColumn && !name.isEmpty()) {
            for (const SourceMetadataKey &key : keys) {
                if (key.key() == name) {
                    keyId = key.keyId();
                    break;
                }
            }
        }
        keyIds.append(keyId);
    }
    return keyIds;
}

void ImportSourcesFromCSVCommand::buildRecord(CsvImportTable *table, int record, const QList<Question> &questions,
                                              const QList<int> &questionColumns, const QList<int> &keyIds)
{
    Source source;
    source.setSourceId(IdManager::instance().nextSourceId());
    for (int column = 0; column < table->csvColumnCount(); ++column) {
        if (table->csvColumnKind(column) == CsvImportTable::TitleColumn)
            source.setTitle(table->cellText(record, column));
    }
    // The source comes before its links and answers, and undo takes it away after them.
    new AddSourceCommand(source, file(), false, this);
    QList<int> linkedValueIds;
    for (int column = 0; column < table->csvColumnCount(); ++column) {
        if (table->csvColumnKind(column) == CsvImportTable::PropertyColumn)
            addMetadata(keyIds.at(column), table->cellText(record, column), source.sourceId(), linkedValueIds);
    }
    for (int i = 0; i < questions.size(); ++i) {
        const int column = questionColumns.value(i, -1);
        QuestionAnswer answer = AddAnswerCommand::blankAnswer(source.sourceId(), questions.at(i).questionId());
        if (column >= 0)
            answer.setAnswer(QuestionAnswer::storedPlainText(table->cellText(record, column)));
        new AddAnswerCommand(answer, file(), this);
    }
}

void ImportSourcesFromCSVCommand::addMetadata(int keyId, const QString &text, int sourceId,
                                              QList<int> &linkedValueIds)
{
    if (text.isEmpty() || keyId < 1)
        return;
    for (const SourceMetadataValue &value : qAsConst(m_values)) {
        if (value.keyId() != keyId || value.value().toString() != text)
            continue;
        if (linkedValueIds.contains(value.valueId()))
            return;
        new AddMetadataCommand(value, sourceId, file(), this);
        linkedValueIds.append(value.valueId());
        return;
    }
    const SourceMetadataValue value(IdManager::instance().nextSourceMetadataValueId(), keyId, text);
    m_values.append(value);
    linkedValueIds.append(value.valueId());
    new AddMetadataValueCommand(value, file(), this);
    new AddMetadataCommand(value, sourceId, file(), this);
}

void ImportSourcesFromCSVCommand::redo()
{
    runBatched([this] { FileManipulationCommand::redo(); });
}

void ImportSourcesFromCSVCommand::undo()
{
    runBatched([this] { FileManipulationCommand::undo(); });
}

void ImportSourcesFromCSVCommand::runBatched(const std::function<void()> &run)
{
    BatchOperationManager *batches = file()->operationManager();
    const bool ownsSources = batches->beginSourcesBatch();
    const bool ownsMetadata = batches->beginMetadataBatch();
    run();
    if (ownsMetadata)
        batches->endMetadataBatch();
    if (ownsSources)
        batches->endSourcesBatch();
}
