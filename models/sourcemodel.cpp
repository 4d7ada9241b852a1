#include "sourcemodel.h"

#include "batchoperationmanager.h"
#include "bzxfile.h"
#include "questionanswermainmodel.h"
#include "recordconnection.h"
#include "recordstatements.h"
#include "zelbimodel.h"

#include <QDebug>
#include <QPair>
#include <QSet>
#include <QSqlQuery>
#include <QThreadPool>
#include <QTimer>
#include <QVector>

#include <algorithm>

namespace {

bool batchesIdle()
{
    return BZXFile::instance()->operationManager()->isIdle();
}

// An import's sources batch reloads the sources at its end, and the new list is given its
// figures then: a recomputation asked for meanwhile would only be done twice.
bool sourcesBatchActive()
{
    return BZXFile::instance()->operationManager()->sourcesBatchActive();
}

int percentOf(qint64 part, qint64 whole)
{
    return static_cast<int>(static_cast<double>(part) * 100.0 / static_cast<double>(whole));
}

// Start and end of highlights of one answer.
using Spans = QVector<QPair<int, int>>;

// Characters covered by at least one span.
int codedLengthOfSpans(Spans spans)
{
    if (spans.isEmpty())
        return 0;
    // The highlights' own order: by start, the longer first.
    std::sort(spans.begin(), spans.end(), [](const QPair<int, int> &a, const QPair<int, int> &b) {
        return a.first != b.first ? a.first < b.first : a.second > b.second;
    });
    QSet<QPair<int, int>> merged;
    int spanStart = spans.constFirst().first;
    int spanEnd = spans.constFirst().second;
    for (int i = 1; i < spans.size(); ++i) {
        const QPair<int, int> &span = spans.at(i);
        if (span.first < spanEnd && span.second > spanStart) {
            spanEnd = qMax(spanEnd, span.second);
        } else {
            merged.insert({spanStart, spanEnd});
            spanStart = span.first;
            spanEnd = span.second;
        }
    }
    merged.insert({spanStart, spanEnd});
    int length = 0;
    for (const QPair<int, int> &span : qAsConst(merged))
        length += span.second - span.first;
    return length;
}

} // namespace

SourceModel::SourceModel(QObject *parent) : IModelList(parent), m_pool(new QThreadPool(this))
{
    m_pool->setMaxThreadCount(1);
    BZXFile *store = BZXFile::instance();
    // Any change of the zelbis may follow a change of highlights made without their own
    // signal (a zelbi batch, a deleted zelbi), so the figures are recomputed as a whole.
    if (ZelbiModelAccess *zelbis = store->zelbiModelAccess()) {
        auto *zelbiModel = qobject_cast<IModelListBase *>(zelbis->itemModel());
        // Except the zelbis' highlight counts: they follow highlight changes that come with
        // their own signals, and are refreshed after every highlight a user codes.
        connect(zelbiModel, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &, const QModelIndex &, const QVector<int> &roles) {
                    const bool countsOnly = !roles.isEmpty() && std::all_of(roles.cbegin(), roles.cend(), [](int role) {
                        return role == ZelbiModel::HighlightsCountRole || role == ZelbiModel::ScaleRole;
                    });
                    if (!countsOnly)
                        delayedUpdateAllCodingStatsAsync();
                });
        connect(zelbiModel, &QAbstractItemModel::modelReset, this, &SourceModel::delayedUpdateAllCodingStatsAsync);
        connect(zelbiModel, &QAbstractItemModel::rowsInserted, this,
                &SourceModel::delayedUpdateAllCodingStatsAsync);
        connect(zelbiModel, &QAbstractItemModel::rowsRemoved, this, &SourceModel::delayedUpdateAllCodingStatsAsync);
        connect(zelbiModel, &IModelListBase::modelDeleted, this, &SourceModel::delayedUpdateAllCodingStatsAsync);
    }
    connect(store, &BZXFile::highlightSaved, this, &SourceModel::onHighlightDeletedOrUpdated);
    connect(store, &BZXFile::highlightDeleted, this, &SourceModel::onHighlightDeletedOrUpdated);
    BatchOperationManager *batches = store->operationManager();
    // Directly: see reloadNow.
    connect(batches, &BatchOperationManager::sourcesBatchUpdateFinished, this, &SourceModel::reloadNow,
            Qt::DirectConnection);
    connect(batches, &BatchOperationManager::editAnswerFinished, this,
            &SourceModel::delayedUpdateAllCodingStatsAsync);
    connect(batches, &BatchOperationManager::highlightsBatchUpdateFinished, this,
            &SourceModel::delayedUpdateAllCodingStatsAsync);
}

SourceModel::~SourceModel()
{
    waitForTrackedTasks();
}

QVariant SourceModel::data(const QModelIndex &index, int role) const
{
    if (role == GlobalPercentageCodedRole || role == SourcePercentageCodedRole) {
        if (!isInitialDataSet() || !index.isValid() || index.row() >= rowCount())
            return QVariant();
        return percentageCoded(recordAt(index).sourceId());
    }
    return recordData(index, role);
}

QHash<int, QByteArray> SourceModel::roleNames() const
{
    static const QHash<int, QByteArray> names = recordRoleNamesWith<Source>({
            {GlobalPercentageCodedRole, QByteArrayLiteral("globalPercentageCoded")},
            {SourcePercentageCodedRole, QByteArrayLiteral("sourcePercentageCoded")},
    });
    return names;
}

bool SourceModel::canFetch() const
{
    return !BZXFile::instance()->operationManager()->sourcesBatchActive();
}

void SourceModel::onFileClosed()
{
    setList({});
    // The next project's sources would otherwise show these figures, keyed by the same
    // ids, until its answers have loaded.
    applyAllCodingStats({}, {}, false);
}

void SourceModel::onFileOpened()
{
    m_openedGeneration = currentGeneration();
    {
        // A task of the previous project that never ran leaves its source behind.
        QMutexLocker locker(&m_statsMutex);
        m_sourcesAwaitingStats.clear();
    }
    if (!m_answersConnected) {
        if (QuestionAnswerMainModel *answers = answersModel()) {
            connect(answers, &IModelListBase::initialDataSet, this, &SourceModel::updateAllCodingStatsAsync);
            // The texts' lengths are the figures' base: an answer written, added or removed
            // (a blank source given its first text) changes them.
            connect(answers, &QAbstractItemModel::dataChanged, this, &SourceModel::delayedUpdateAllCodingStatsAsync);
            connect(answers, &QAbstractItemModel::rowsInserted, this, &SourceModel::delayedUpdateAllCodingStatsAsync);
            connect(answers, &QAbstractItemModel::rowsRemoved, this, &SourceModel::delayedUpdateAllCodingStatsAsync);
            connect(answers, &QAbstractItemModel::modelReset, this, &SourceModel::delayedUpdateAllCodingStatsAsync);
            m_answersConnected = true;
        }
    }
    refreshAsync();
}

void SourceModel::onModelUpdated(int row, const Source &record, const QVector<int> &roles)
{
    Q_UNUSED(row)
    Q_UNUSED(roles)
    emit modelUpdated(record);
}

void SourceModel::setList(const QList<Source> &records)
{
    IModelList::setList(records);
    // The answers may have been listed before the sources: the recomputation they started
    // then saw no sources.
    QuestionAnswerMainModel *answers = answersModel();
    if (!records.isEmpty() && answers && answers->isInitialDataSet() && isOpenedProjectCurrent())
        delayedUpdateAllCodingStatsAsync();
}

int SourceModel::globalPercentageCoded() const
{
    QMutexLocker locker(&m_statsMutex);
    return m_globalPercentageCoded;
}

int SourceModel::percentageCoded(int sourceId) const
{
    QMutexLocker locker(&m_statsMutex);
    const int length = m_textLengthPerSource.value(sourceId, 0);
    if (length <= 0)
        return 0;
    return percentOf(m_codedCharactersPerSource.value(sourceId, 0), length);
}

int SourceModel::codedLength(QList<Highlight> highlights)
{
    Spans spans;
    spans.reserve(highlights.size());
    for (const Highlight &highlight : qAsConst(highlights))
        spans.append({highlight.start(), highlight.end()});
    return codedLengthOfSpans(spans);
}

int SourceModel::codedCharactersOfSource(int sourceId, const QList<Question> &questions)
{
    QSet<int> questionIds;
    for (const Question &question : questions)
        questionIds.insert(question.questionId());
    // One read of the source's rows of the view, and only of the columns the figure needs:
    // neither the quotes it would cut nor whole records. A query per question cuts them all
    // for every answer. Each read stays short, so the figures of all sources never keep a
    // write waiting for long (a coding step recomputes its source's figure).
    // The statement is kept per connection: the figures of all sources run it once a source.
    QSqlQuery query = RecordStatements::prepared(
            RecordConnection::resolve(QSqlDatabase()),
            QStringLiteral("SELECT questionId, start, length, zelbiId FROM %1 WHERE sourceId=? ORDER BY questionId")
                    .arg(Highlight::viewName()));
    query.bindValue(0, sourceId);
    if (sourceId <= 0 || !query.exec()) {
        query.finish();
        return 0;
    }
    int coded = 0;
    int questionId = 0;
    Spans answer;
    const auto addAnswer = [&] {
        if (!answer.isEmpty() && questionIds.contains(questionId))
            coded += codedLengthOfSpans(answer);
        answer.clear();
    };
    while (query.next()) {
        // The rows a highlight record would refuse: no zelbi or no question.
        const int rowQuestionId = query.value(0).toInt();
        if (rowQuestionId <= 0 || query.value(3).toInt() <= 0)
            continue;
        if (rowQuestionId != questionId)
            addAnswer();
        questionId = rowQuestionId;
        const int start = query.value(1).toInt();
        answer.append({start, start + query.value(2).toInt()});
    }
    query.finish();
    addAnswer();
    return coded;
}

void SourceModel::refreshAsync()
{
    if (!batchesIdle())
        return;
    startStatsTask([this] { refreshTask(); });
}

void SourceModel::updateAllCodingStatsAsync()
{
    m_pendingCodingStatsUpdate = false;
    if (!batchesIdle() || sourcesBatchActive())
        return;
    const QList<Source> sources = records();
    startStatsTask([this, sources] { updateAllCodingStats(sources, true); });
}

void SourceModel::delayedUpdateAllCodingStatsAsync()
{
    if (m_pendingCodingStatsUpdate || !isOpenedProjectCurrent() || sourcesBatchActive())
        return;
    m_pendingCodingStatsUpdate = true;
    if (!m_delayTimer) {
        m_delayTimer = new QTimer(this);
        m_delayTimer->setSingleShot(true);
        m_delayTimer->setInterval(50);
        connect(m_delayTimer, &QTimer::timeout, this, &SourceModel::updateAllCodingStatsAsync, Qt::QueuedConnection);
    }
    m_delayTimer->start();
}

void SourceModel::onHighlightDeletedOrUpdated(const Highlight &highlight)
{
    if (!batchesIdle() || sourcesBatchActive())
        return;
    const int sourceId = highlight.sourceId();
    if (indexOfKey(sourceId) < 0)
        return;
    // One step may change many codings of a source (undoing its removal brings back every
    // one): a figure computed after them stands for all, where one per coding, each reading
    // the whole source, kept the pool busy for minutes and a close waiting for it.
    {
        QMutexLocker locker(&m_statsMutex);
        if (!isOpenedProjectCurrent() || m_sourcesAwaitingStats.contains(sourceId))
            return;
        m_sourcesAwaitingStats.insert(sourceId);
    }
    startStatsTask([this, sourceId] {
        {
            QMutexLocker locker(&m_statsMutex);
            m_sourcesAwaitingStats.remove(sourceId);
        }
        updateCodingStatsOfSource(sourceId);
    });
}

QuestionAnswerMainModel *SourceModel::answersModel() const
{
    return dynamic_cast<QuestionAnswerMainModel *>(BZXFile::instance()->questionAnswerMainModelAccess());
}

bool SourceModel::isOpenedProjectCurrent() const
{
    return m_openedGeneration != 0 && m_openedGeneration == currentGeneration();
}

void SourceModel::startStatsTask(const std::function<void()> &task)
{
    if (!isOpenedProjectCurrent())
        return;
    const quint64 generation = m_openedGeneration;
    startTracked(m_pool, [generation, task] {
        if (generation == currentGeneration())
            task();
    });
}

void SourceModel::refreshTask()
{
    if (!batchesIdle())
        return;
    const quint64 generation = currentGeneration();
    const quint64 since = beginLoad();
    const QList<Source> sources = Source::findAll(QSqlDatabase());
    // Over the loaded list rather than the rows shown now: those are the rows the figures
    // will be read for once the list is replaced.
    updateAllCodingStats(sources, false);
    deliverIfCurrent(generation, [this, sources, since] {
        setLoadedList(sources, since);
        emit dataFetched(sources);
    });
}

void SourceModel::updateAllCodingStats(const QList<Source> &sources, bool notify)
{
    QuestionAnswerMainModel *answers = answersModel();
    if (!answers || !answers->isInitialDataSet())
        return;
    const quint64 generation = currentGeneration();
    const QHash<int, int> textLengths = answers->textLengthPerSource();
    const QList<Question> questions = Question::findAll(QSqlDatabase());
    QHash<int, int> coded;
    for (int row = sources.size() - 1; row >= 0; --row) {
        const int sourceId = sources.at(row).sourceId();
        coded.insert(sourceId, codedCharactersOfSource(sourceId, questions));
    }
    deliverIfCurrent(generation, [this, textLengths, coded, notify] {
        applyAllCodingStats(textLengths, coded, notify);
    });
}

void SourceModel::updateCodingStatsOfSource(int sourceId)
{
    const quint64 generation = currentGeneration();
    const int coded = codedCharactersOfSource(sourceId, Question::findAll(QSqlDatabase()));
    deliverIfCurrent(generation, [this, sourceId, coded] { applyCodingStatsOfSource(sourceId, coded); });
}

void SourceModel::applyAllCodingStats(const QHash<int, int> &textLengths, const QHash<int, int> &codedCharacters,
                                      bool notify)
{
    int total = 0;
    for (int length : textLengths)
        total += length;
    {
        QMutexLocker locker(&m_statsMutex);
        m_textLengthPerSource = textLengths;
        m_totalTextLength = total;
        m_codedCharactersPerSource = codedCharacters;
    }
    updateGlobalPercentage();
    if (notify) {
        qDebug() << "notifying";
        emitDataChangedForAllRows({GlobalPercentageCodedRole, SourcePercentageCodedRole});
    }
}

void SourceModel::applyCodingStatsOfSource(int sourceId, int codedCharacters)
{
    {
        QMutexLocker locker(&m_statsMutex);
        m_codedCharactersPerSource.insert(sourceId, codedCharacters);
    }
    updateGlobalPercentage();
    const int row = indexOfKey(sourceId);
    if (row >= 0)
        emit dataChanged(index(row, 0), index(row, 0), {GlobalPercentageCodedRole, SourcePercentageCodedRole});
}

void SourceModel::updateGlobalPercentage()
{
    bool changed = false;
    {
        QMutexLocker locker(&m_statsMutex);
        const int percentage = globalPercentage();
        changed = percentage != m_globalPercentageCoded;
        m_globalPercentageCoded = percentage;
    }
    if (changed)
        emit globalPercentageCodedChanged();
}

// Called with the figures' mutex held.
int SourceModel::globalPercentage() const
{
    qint64 coded = 0;
    for (int characters : m_codedCharactersPerSource)
        coded += characters;
    return percentOf(coded, qMax(m_totalTextLength, 1));
}
