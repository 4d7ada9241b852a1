#include "docxproject.h"

#include "answermarkup.h"
#include "answerwindowfixture.h"
#include "bzxfile.h"
#include "sharedmodelaccess.h"
#include "recordmetatypes.h"
#include "sharedmodels.h"
#include "testwaits.h"

#include <QAbstractItemModel>
#include <QSqlDatabase>
#include <QTest>
#include <QThreadPool>

DocxProject::DocxProject() : m_store(BZXFile::instance())
{
    registerRecordMetaTypes();
    static SharedModels factory;
    m_store->initModels(factory);
}

bool DocxProject::open(const DocxProjectContent &content)
{
    close();
    m_content = content;
    m_projectPath = path(QStringLiteral("project-%1.bzx").arg(++m_projects));
    if (!m_store->openFile(m_projectPath, true, QString(), false))
        return false;
    m_store->waitForProjectTasks();
    // A new project starts with one untitled question; the tests bring their own.
    bool saved = true;
    for (const Question &question : Question::findAll())
        saved = saved && question.doDeleteModel(QSqlDatabase());
    for (Question question : content.questions)
        saved = saved && BZXFile::saveModel(question, QSqlDatabase());
    for (Source source : content.sources)
        saved = saved && BZXFile::saveModel(source, QSqlDatabase());
    for (QuestionAnswer answer : content.answers)
        saved = saved && BZXFile::saveModel(answer, QSqlDatabase());
    for (Zelbi zelbi : content.zelbis)
        saved = saved && BZXFile::saveModel(zelbi, QSqlDatabase());
    for (Highlight highlight : content.highlights)
        saved = saved && BZXFile::saveModel(highlight, QSqlDatabase());
    return saved && reopen();
}

bool DocxProject::reopen()
{
    close();
    if (!m_store->openFile(m_projectPath, false, QString(), false))
        return false;
    m_store->waitForProjectTasks();
    // The models load on the pools and hand their rows to this thread; the answers kept
    // from the last project may even have the expected count until their load lands.
    const auto loaded = [](auto *model, int rows) { return model->itemModel()->rowCount() == rows; };
    return QTest::qWaitFor([&] {
        QThreadPool::globalInstance()->waitForDone();
        m_store->threadPool()->waitForDone();
        QCoreApplication::processEvents();
        return loaded(m_store->sourceModelAccess(), m_content.sources.size())
               && loaded(m_store->questionModelAccess(), m_content.questions.size())
               && loaded(m_store->questionAnswerMainModelAccess(), m_content.answers.size())
               && loaded(m_store->zelbiModelAccess(), m_content.zelbis.size());
    }, TestWaits::generousMs);
}

void DocxProject::close()
{
    m_store->close();
    m_store->waitForProjectTasks();
}

QString DocxProject::stored(const QString &content)
{
    return AnswerMarkup::wrapInPreWrapBody(content);
}

Highlight DocxProject::highlight(int highlightId, int zelbiId, int sourceId, int questionId, int start, int length,
                                 const QString &author)
{
    Highlight highlight = makeHighlight(highlightId, zelbiId, sourceId, questionId, start, length);
    highlight.setAuthor(author);
    return highlight;
}
