#include "textviewproject.h"

#include "bzxfile.h"
#include "idmanager.h"
#include "sharedmodelaccess.h"
#include "undostep.h"

#include <QThreadPool>
#include <QUndoStack>

TextViewProject::TextViewProject(const QString &answer)
{
    BZXFile *store = BZXFile::instance();
    // The stored record, so that saving replaces its row.
    QuestionAnswer record = QuestionAnswer::findAll().value(0);
    record.setAnswer(answer);
    m_ready = m_fixture.isReady() && record.answerId() == 1 && store->saveAnswer(record) == 1
            && SpanProjectFixture::exec(QStringLiteral("UPDATE tbl_zelbi SET color = CASE zelbiId WHEN 1 THEN "
                                                       "'#ffff00' WHEN 2 THEN '#0000ff' ELSE '#00ff00' END"));
    store->questionAnswerMainModelAccess()->setList(QuestionAnswer::findAll());
}

TextViewProject::~TextViewProject()
{
    QThreadPool::globalInstance()->waitForDone();
    BZXFile::instance()->questionAnswerMainModelAccess()->setList({});
}

bool TextViewProject::storeHighlight(int highlightId, int zelbiId, int start, int end)
{
    const bool stored = SpanProjectFixture::store(SpanProjectFixture::highlight({zelbiId, start, end}, highlightId));
    IdManager::instance().reload(true);
    return stored;
}

QString TextViewProject::storedAnswer()
{
    return QuestionAnswer::findAll().value(0).answer();
}

const QUndoCommand *TextViewProject::lastStep(UndoManager *manager)
{
    const QUndoStack *stack = manager->findChild<QUndoStack *>();
    if (!stack || stack->count() == 0)
        return nullptr;
    // A step of one command holds that command.
    const auto *step = dynamic_cast<const UndoStep *>(stack->command(stack->count() - 1));
    return step && step->commands().size() == 1 ? step->commands().first() : step;
}
