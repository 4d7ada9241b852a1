/*
 * Deletes a source read by id, with a child delete for each of its answers and each of its
 * metadata links. Answers come first, so on redo the children are created in that order. Redo runs
 * every child and then removes the source by id; undo saves the source before undoing the
 * children.
 */
#include "deletesourcecommand.h"

#include "bzxfile.h"
#include "deleteanswercommand.h"
#include "deletemetadatacommand.h"
#include "sharedmodelaccess.h"

DeleteSourceCommand::DeleteSourceCommand(int sourceId, BZXFile *file, QUndoCommand *parent)
    : FileManipulationCommand(sourceId, file, parent)
    , m_source(file ? file->source(sourceId) : emptyRecord<Source>())
{
    if (!m_source.isValid()) {
        invalidate();
        return;
    }
    // Each model is optional: when one is absent, that kind of child is skipped, and the source is
    // deleted anyway.
    if (QuestionAnswerModelAccess *answers = file->questionAnswerMainModelAccess()) {
        for (const QuestionAnswer &answer : answers->records()) {
            if (answer.sourceId() == sourceId)
                new DeleteAnswerCommand(answer.answerId(), file, this);
        }
    }
    if (SourceMetadataModelAccess *links = file->sourceMetadataModelAccess()) {
        // Every link record is scanned and matched on source id, and the record is handed to the
        // child as it is.
        for (const SourceMetadata &link : links->records()) {
            if (link.sourceId() == sourceId)
                new DeleteMetadataCommand(link, file, this);
        }
    }
}

void DeleteSourceCommand::redo()
{
    FileManipulationCommand::redo();
    noteWrite(file()->deleteSource(m_source.sourceId()));
}

void DeleteSourceCommand::undo()
{
    noteWrittenId(file()->saveSource(m_source));
    FileManipulationCommand::undo();
}
