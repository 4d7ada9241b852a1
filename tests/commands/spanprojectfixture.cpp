#include "spanprojectfixture.h"

#include "bzxfile.h"
#include "bzxfileopenhelper.h"
#include "filemanipulationcommand.h"
#include "idmanager.h"
#include "modelfixture.h"
#include "projectconnections.h"
#include "questionanswer.h"
#include "recordconnection.h"
#include "recordmetatypes.h"
#include "sharedmodelaccess.h"
#include "sharedmodels.h"
#include "source.h"
#include "zelbi.h"

#include <QMutexLocker>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

char *toString(const CodedSpan &span)
{
    return QTest::toString(QStringLiteral("zelbi %1 [%2, %3)").arg(span.zelbiId).arg(span.start).arg(span.end));
}

SpanViewTracker::SpanViewTracker(BZXFile *store)
{
    // Direct: the signals come from the undo worker, and the test reads the sets as soon
    // as the edit has returned.
    connect(store, &BZXFile::highlightSaved, this, [this](const Highlight &saved) {
        QMutexLocker locker(&m_mutex);
        m_highlightIds.insert(saved.highlightId());
    }, Qt::DirectConnection);
    connect(store, &BZXFile::highlightDeleted, this, [this](const Highlight &deleted) {
        QMutexLocker locker(&m_mutex);
        m_highlightIds.remove(deleted.highlightId());
    }, Qt::DirectConnection);
    connect(store, &BZXFile::memoSaved, this, [this](const Memo &saved) {
        QMutexLocker locker(&m_mutex);
        m_memoIds.insert(saved.memoId());
    }, Qt::DirectConnection);
    connect(store, &BZXFile::memoDeleted, this, [this](const Memo &deleted) {
        QMutexLocker locker(&m_mutex);
        m_memoIds.remove(deleted.memoId());
    }, Qt::DirectConnection);
}

void SpanViewTracker::reset(const QSet<int> &highlightIds, const QSet<int> &memoIds)
{
    QMutexLocker locker(&m_mutex);
    m_highlightIds = highlightIds;
    m_memoIds = memoIds;
}

QSet<int> SpanViewTracker::highlightIds() const
{
    QMutexLocker locker(&m_mutex);
    return m_highlightIds;
}

QSet<int> SpanViewTracker::memoIds() const
{
    QMutexLocker locker(&m_mutex);
    return m_memoIds;
}

SpanProjectFixture::SpanProjectFixture()
    : m_dir(std::make_unique<QTemporaryDir>())
{
    registerRecordMetaTypes();
    BZXFile *store = BZXFile::instance();
    static SharedModels factory;
    store->initModels(factory);

    const QString path = m_dir->filePath(QStringLiteral("project.bzx"));
    BZXFileOpenHelper helper(QUrl::fromLocalFile(path), true);
    if (!m_dir->isValid() || !helper.openOrRestore() || !store->connections()->open(path))
        return;

    Zelbi first = makeZelbi(1, 0, QStringLiteral("Trust"));
    Zelbi second = makeZelbi(2, 0, QStringLiteral("Doubt"));
    Zelbi third = makeZelbi(3, 0, QStringLiteral("Hope"));
    Source source = makeSource(sourceId, QStringLiteral("Interview 1"));
    // Edits check that the source and question their rows point at are stored.
    Question question = makeQuestion(questionId, QStringLiteral("Q1?"), 1);
    QuestionAnswer answer = makeAnswer(1, sourceId, questionId,
                                       QStringLiteral("We trusted them at first, then less, and then not at all."));
    m_ready = BZXFile::saveModel(first, QSqlDatabase()) && BZXFile::saveModel(second, QSqlDatabase())
            && BZXFile::saveModel(third, QSqlDatabase()) && BZXFile::saveModel(source, QSqlDatabase())
            && BZXFile::saveModel(question, QSqlDatabase()) && BZXFile::saveModel(answer, QSqlDatabase());
    FileManipulationCommand::setCurrentAuthor(QStringLiteral("Bea"));
    reseedIds();
    m_manager = std::make_unique<ReachableUndoManager>(store);
}

SpanProjectFixture::~SpanProjectFixture()
{
    m_manager.reset();
    BZXFile *store = BZXFile::instance();
    if (store->zelbiShortcutKeyModelAccess())
        store->zelbiShortcutKeyModelAccess()->setList({});
    store->closeConnections();
    IdManager::instance().reload(false);
    FileManipulationCommand::setCurrentAuthor(QString());
}

void SpanProjectFixture::reseedIds()
{
    IdManager::instance().reload(true);
}

Highlight SpanProjectFixture::highlight(const CodedSpan &span, int highlightId, const QString &author)
{
    Highlight highlight;
    if (highlightId > 0)
        highlight.setHighlightId(highlightId);
    highlight.setZelbiId(span.zelbiId);
    highlight.setSourceId(sourceId);
    highlight.setQuestionId(questionId);
    highlight.setStart(span.start);
    highlight.setLength(span.end - span.start);
    highlight.setAuthor(author);
    highlight.setTimestamp(QDateTime(QDate(2026, 3, 1), QTime(9, 30)));
    return Highlight(highlight);
}

Memo SpanProjectFixture::memo(int start, int length, const QString &content, int memoId)
{
    Memo memo;
    if (memoId > 0)
        memo.setMemoId(memoId);
    memo.setSourceId(sourceId);
    memo.setQuestionId(questionId);
    memo.setStart(start);
    memo.setLength(length);
    memo.setContent(content);
    memo.setTimestamp(QDateTime(QDate(2026, 3, 2), QTime(14, 0)));
    return Memo(memo);
}

bool SpanProjectFixture::store(Highlight highlight)
{
    return BZXFile::saveModel(highlight, QSqlDatabase());
}

bool SpanProjectFixture::store(Memo memo)
{
    return BZXFile::saveModel(memo, QSqlDatabase());
}

CodedSpans SpanProjectFixture::storedSpans()
{
    CodedSpans spans;
    QSqlQuery query(RecordConnection::resolve(QSqlDatabase()));
    if (!query.exec(QStringLiteral("SELECT zelbiId, start, length FROM tbl_highlight ORDER BY zelbiId, start")))
        return {CodedSpan{-1, -1, -1}};
    while (query.next()) {
        const int start = query.value(1).toInt();
        spans.append(CodedSpan{query.value(0).toInt(), start, start + query.value(2).toInt()});
    }
    return spans;
}

QList<int> SpanProjectFixture::storedHighlightIds()
{
    QList<int> ids;
    const QList<QVariantList> rows = tableRows(QStringLiteral("tbl_highlight"));
    for (const QVariantList &row : rows)
        ids.append(row.value(0).toInt());
    return ids;
}

QList<QVariantList> SpanProjectFixture::tableRows(const QString &table)
{
    QList<QVariantList> rows;
    QSqlQuery query(RecordConnection::resolve(QSqlDatabase()));
    if (!query.exec(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(table)))
        return {{QStringLiteral("query failed")}};
    while (query.next()) {
        QVariantList row;
        const QSqlRecord record = query.record();
        for (int i = 0; i < record.count(); ++i) {
            // Every save stamps the time of writing, so a row written back differs there.
            if (record.fieldName(i) != QLatin1String("timestamp"))
                row.append(query.value(i));
        }
        rows.append(row);
    }
    return rows;
}

bool SpanProjectFixture::exec(const QString &sql)
{
    QSqlQuery query(RecordConnection::resolve(QSqlDatabase()));
    return query.exec(sql);
}

int SpanProjectFixture::count(const QString &sql)
{
    QSqlQuery query(RecordConnection::resolve(QSqlDatabase()));
    return query.exec(sql) && query.next() ? query.value(0).toInt() : -1;
}

int SpanProjectFixture::unusedSourceId()
{
    static int last = 100;
    return ++last;
}
