#pragma once

#include "filemanipulationcommand.h"
#include "question.h"
#include "sourcemetadatakey.h"
#include "sourcemetadatavalue.h"

#include <QList>

#include <functional>

class CsvImportTable;

// Adds one source per record of a CSV table whose columns the user has typed: Question
// columns become answers, Property columns metadata values and links, a Title column the
// source's title. Missing questions and keys are added; a new project's lone empty question
// is replaced by the table's questions. Redo and undo run as one source and metadata batch,
// so the source and metadata models reload once instead of following every row.
class ImportSourcesFromCSVCommand : public FileManipulationCommand
{
public:
    ImportSourcesFromCSVCommand(CsvImportTable *table, BZXFile *file, QUndoCommand *parent);

    void redo() override;
    void undo() override;

private:
    QList<Question> buildQuestions(CsvImportTable *table);
    QList<SourceMetadataKey> buildKeys(CsvImportTable *table);
    QList<int> questionColumns(CsvImportTable *table, const QList<Question> &questions) const;
    QList<int> keyColumns(CsvImportTable *table, const QList<SourceMetadataKey> &keys) const;
    void buildRecord(CsvImportTable *table, int record, const QList<Question> &questions,
                     const QList<int> &questionColumns, const QList<int> &keyIds);
    void runBatched(const std::function<void()> &run);
    void addMetadata(int keyId, const QString &text, int sourceId, QList<int> &linkedValueIds);

    QList<SourceMetadataValue> m_values;
};
