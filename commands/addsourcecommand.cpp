#include "addsourcecommand.h"

#include "addanswercommand.h"
#include "bzxfile.h"
#include "idmanager.h"
#include "question.h"
#include "sharedmodelaccess.h"

#include <QDateTime>

AddSourceCommand::AddSourceCommand(const Source &source, BZXFile *file, bool addAnswers, QUndoCommand *parent)
    : FileManipulationCommand(file, parent)
    , m_source(source)
{
    if (m_source.sourceId() < 1) {
        m_source.setSourceId(IdManager::instance().nextSourceId());
    } else if (file && file->source(m_source.sourceId()).isValid()) {
        // Undoing would delete the source that is already stored under that id.
        invalidate();
        return;
    }
    m_source.setTimestamp(QDateTime::currentDateTime());
    m_source.setAuthor(currentAuthor());
    if (m_source.title().trimmed().isEmpty())
        m_source.setTitle(tr("Source %1").arg(m_source.sourceId()));

    if (!addAnswers || !file)
        return;
    // The stored questions, not the model's: a model still catching up with a step that
    // removed questions would give answers to questions that are gone.
    for (const Question &question : Question::findAll())
        new AddAnswerCommand(AddAnswerCommand::blankAnswer(m_source.sourceId(), question.questionId()), file, this);
}

void AddSourceCommand::redo()
{
    noteWrittenId(file()->saveSource(m_source));
    FileManipulationCommand::redo();
}

void AddSourceCommand::undo()
{
    FileManipulationCommand::undo();
    noteWrite(file()->deleteSource(m_source.sourceId()));
}
