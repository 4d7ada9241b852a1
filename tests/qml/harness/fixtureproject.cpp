#include "fixtureproject.h"

#include "bzxfile.h"
#include "highlight.h"
#include "memo.h"
#include "question.h"
#include "questionanswer.h"
#include "source.h"
#include "testwaits.h"
#include "zelbi.h"

#include <QColor>
#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDebug>
#include <QFile>

namespace {

const QDateTime created(QDate(2026, 3, 1), QTime(9, 30));

// Records are built field by field and handed on as copies: only a copy carries the
// valid flag that the store and the models check.
Question question(int questionId, const QString &text)
{
    Question record;
    record.setQuestionId(questionId);
    record.setQuestion(text);
    record.setQuestionOrder(questionId);
    return Question(record);
}

Source source(int sourceId, const QString &title, const QString &author)
{
    Source record;
    record.setSourceId(sourceId);
    record.setTitle(title);
    record.setAuthor(author);
    record.setTimestamp(created);
    return Source(record);
}

QuestionAnswer answer(int answerId, int sourceId, int questionId, const QString &text)
{
    QuestionAnswer record;
    record.setAnswerId(answerId);
    record.setSourceId(sourceId);
    record.setQuestionId(questionId);
    record.setAnswer(text);
    return QuestionAnswer(record);
}

Zelbi zelbi(int zelbiId, int parentId, const QString &title, const QColor &color, int x, int y)
{
    Zelbi record;
    record.setZelbiId(zelbiId);
    record.setParentZelbiId(parentId);
    record.setTitle(title);
    record.setColor(color);
    record.setX(x);
    record.setY(y);
    record.setTimestamp(created);
    return Zelbi(record);
}

Highlight highlight(int highlightId, int zelbiId, int sourceId, int start, int length)
{
    Highlight record;
    record.setHighlightId(highlightId);
    record.setZelbiId(zelbiId);
    record.setSourceId(sourceId);
    record.setQuestionId(FixtureProject::questionId);
    record.setStart(start);
    record.setLength(length);
    record.setAuthor(QStringLiteral("Bea"));
    record.setTimestamp(created);
    return Highlight(record);
}

Memo memo(int memoId, int sourceId, int start, int length, const QString &content)
{
    Memo record;
    record.setMemoId(memoId);
    record.setSourceId(sourceId);
    record.setQuestionId(FixtureProject::questionId);
    record.setStart(start);
    record.setLength(length);
    record.setContent(content);
    record.setAuthor(QStringLiteral("Bea"));
    record.setTimestamp(created);
    return Memo(record);
}

} // namespace

FixtureProject::FixtureProject()
    : m_pristinePath(m_dir.filePath(QStringLiteral("fixture.bzx")))
{
    m_ready = m_dir.isValid() && write();
}

bool FixtureProject::write()
{
    BZXFile *store = BZXFile::instance();
    if (!store->openFile(m_pristinePath, true, QString(), false)) {
        qWarning() << "The fixture project cannot be created:" << store->getLastOpenError();
        return false;
    }
    // A new structured project comes with its first question.
    const bool hasQuestion = store->questionIds().contains(questionId)
            || store->saveQuestion(question(questionId, QStringLiteral("How did the project go?"))) >= 0;
    const bool written = hasQuestion
            && store->saveSource(source(firstSourceId, QStringLiteral("Interview Ann"), QStringLiteral("Ann"))) >= 0
            && store->saveSource(source(secondSourceId, QStringLiteral("Interview Ben"), QStringLiteral("Ben"))) >= 0
            && store->saveAnswer(answer(1, firstSourceId, questionId,
                                        QStringLiteral("We trusted them at first, then less, and then not at all.")))
                    >= 0
            && store->saveAnswer(answer(2, secondSourceId, questionId,
                                        QStringLiteral("I hoped it would work out, and in the end it did.")))
                    >= 0
            && store->saveZelbi(zelbi(trustZelbiId, 0, QStringLiteral("Trust"), QColor(0xfc, 0x8f, 0x00), 140, 105)) >= 0
            && store->saveZelbi(zelbi(doubtZelbiId, 0, QStringLiteral("Doubt"), QColor(0x4f, 0x9d, 0xe8), 560, 105)) >= 0
            && store->saveZelbi(zelbi(hopeZelbiId, trustZelbiId, QStringLiteral("Hope"), QColor(0xfa, 0xcf, 0x6e),
                                      350, 420)) >= 0
            && store->saveHighlight(highlight(1, trustZelbiId, firstSourceId, 3, 14)) >= 0
            && store->saveHighlight(highlight(2, doubtZelbiId, firstSourceId, 28, 9)) >= 0
            && store->saveHighlight(highlight(3, hopeZelbiId, secondSourceId, 2, 25)) >= 0
            && store->saveMemo(memo(1, firstSourceId, 3, 14, QStringLiteral("Trust comes first."))) >= 0
            && store->saveMemo(memo(2, secondSourceId, 35, 14, QStringLiteral("A good ending."))) >= 0;
    store->close();
    if (!written)
        qWarning() << "The fixture project's records cannot be written";
    return written;
}

QString FixtureProject::copy()
{
    const QString path = m_dir.filePath(QStringLiteral("project-%1.bzx").arg(++m_copies));
    return QFile::copy(m_pristinePath, path) ? path : QString();
}

// The store announces an opened project from a task of its own, and the shared models read
// it on their pools after that; an edit made before they are done races their first load,
// which may replace a list with rows read before the edit was committed. A person sees the
// project once it has loaded, and so do the tests.
bool FixtureProject::waitUntilLoaded(const bool &opened)
{
    QDeadlineTimer deadline(TestWaits::generousMs);
    while (!opened) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // A delivered load may start another (the coding figures after the answers).
    for (int pass = 0; pass < 3; ++pass) {
        BZXFile::instance()->waitForProjectWorkers();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }
    return true;
}

QString FixtureProject::openFreshCopy()
{
    BZXFile *store = BZXFile::instance();
    if (store->isOpened())
        store->close();
    const QString path = copy();
    bool opened = false;
    const QMetaObject::Connection announced
            = QObject::connect(store, &BZXFile::fileOpened, store, [&opened] { opened = true; });
    const bool ok = !path.isEmpty() && store->openFile(path, false, QString(), false);
    const bool loaded = ok && waitUntilLoaded(opened);
    QObject::disconnect(announced);
    if (!ok) {
        qWarning() << "The fixture project cannot be opened:" << store->getLastOpenError();
        return QString();
    }
    if (!loaded) {
        qWarning() << "The fixture project's models did not load";
        return QString();
    }
    return path;
}
