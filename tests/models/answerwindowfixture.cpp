#include "answerwindowfixture.h"

#include "bzxfile.h"
#include "projectconnections.h"
#include "projectschema.h"
#include "recordmetatypes.h"

#include <QStringList>
#include <QThreadPool>
#include <QtQuick/private/qquicktextedit_p.h>

AnswerProjectFixture::AnswerProjectFixture()
{
    registerRecordMetaTypes();
    bool ok = true;
    for (const ProjectSchema::TableEntry &entry : ProjectSchema::tables())
        ok = ok && m_file.exec(ProjectSchema::createTableStatement(*entry.table));
    for (const QString &view : ProjectSchema::viewStatements())
        ok = ok && m_file.exec(view);
    const QString text = answerText();
    ok = ok
            && m_file.exec(QStringLiteral(
                    "INSERT INTO tbl_source (sourceId, title) VALUES (1, 'one'), (2, 'two');\n"
                    "INSERT INTO tbl_question (questionId, question, questionOrder) VALUES (1, 'a', 1), (2, 'b', 2);\n"
                    "INSERT INTO tbl_zelbi (zelbiId, parentZelbiId, title, color) VALUES (1, -1, 'red one', '#ff0000'),"
                    " (2, -1, 'blue one', '#0000ff')"));
    QSqlQuery insert(m_file.db());
    insert.prepare(QStringLiteral("INSERT INTO tbl_question_answer (answerId, sourceId, questionId, answer)"
                                  " VALUES (?, ?, ?, ?)"));
    int answerId = 0;
    for (const auto &[sourceId, questionId] : {std::pair<int, int>{1, 1}, {1, 2}, {2, 1}}) {
        insert.addBindValue(++answerId);
        insert.addBindValue(sourceId);
        insert.addBindValue(questionId);
        insert.addBindValue(text);
        ok = ok && insert.exec();
    }
    m_ready = ok && BZXFile::instance()->connections()->open(m_file.path());
}

AnswerProjectFixture::~AnswerProjectFixture()
{
    waitForWorkers();
    BZXFile::instance()->closeConnections();
}

void AnswerProjectFixture::waitForWorkers()
{
    BZXFile *store = BZXFile::instance();
    QList<QThreadPool *> pools{QThreadPool::globalInstance(), store->threadPool()};
    for (QObject *model : {store->getZelbiModel(), store->getSourceModel()}) {
        if (model)
            pools.append(model->findChildren<QThreadPool *>());
    }
    for (QThreadPool *pool : qAsConst(pools))
        pool->waitForDone();
}

QString AnswerProjectFixture::answerText()
{
    QStringList lines;
    for (int i = 0; i < 10; ++i)
        lines.append(QStringLiteral("line %1").arg(i));
    return lines.join(QLatin1Char('\n'));
}

QQuickTextEdit *AnswerProjectFixture::makeView(bool readOnly)
{
    auto *view = new QQuickTextEdit;
    view->setText(answerText());
    view->setReadOnly(readOnly);
    return view;
}

Highlight makeHighlight(int highlightId, int zelbiId, int sourceId, int questionId, int start, int length)
{
    Highlight highlight;
    highlight.setHighlightId(highlightId);
    highlight.setZelbiId(zelbiId);
    highlight.setSourceId(sourceId);
    highlight.setQuestionId(questionId);
    highlight.setStart(start);
    highlight.setLength(length);
    return Highlight(highlight);
}

Memo makeMemo(int memoId, int sourceId, int questionId, int start, int length)
{
    Memo memo;
    memo.setMemoId(memoId);
    memo.setSourceId(sourceId);
    memo.setQuestionId(questionId);
    memo.setContent(QStringLiteral("memo %1").arg(memoId));
    memo.setStart(start);
    memo.setLength(length);
    return Memo(memo);
}
