#include "projectgenerator.h"

#include "batchoperationmanager.h"
#include "benchreport.h"
#include "bzxfile.h"
#include "group.h"
#include "idmanager.h"
#include "undosteptransaction.h"
#include "zelbigroup.h"
#include "zelbishortcutkey.h"

#include <QColor>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTextStream>
#include <QThreadPool>

#include <algorithm>

namespace {
constexpr int questionId = 1;  // the one question a new project starts with
constexpr int groups = 5;
constexpr int shortcutKeys = 9;

QDateTime baseTime()
{
    return QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC);
}
} // namespace

ProjectGenerator::ProjectGenerator(BZXFile *store, const BenchProfile &profile, quint32 seed)
    : m_store(store)
    , m_profile(profile)
    , m_text(seed)
{
}

bool ProjectGenerator::generate(const QString &path, const QString &password)
{
    if (!m_store->openFile(path, true, password, false)) {
        QTextStream(stderr) << "cannot create " << path << ": " << m_store->getLastOpenError() << '\n';
        return false;
    }
    // The post-open task seeds the id counters; ids drawn before it ran would be handed out twice.
    m_store->waitForProjectTasks();

    QElapsedTimer timer;
    timer.start();
    BatchOperationManager *batches = m_store->operationManager();
    // An import refreshes the source and metadata models once at its end, not per row.
    batches->beginSourcesBatch();
    batches->beginMetadataBatch();
    bool ok = false;
    {
        // The program's imports write as one undo step: one transaction, whose announcements
        // wait for its commit.
        UndoStepTransaction step;
        ok = step.isOpen() && writeZelbis() && writeGroups() && writeMetadataKeys();
        for (int index = 0; ok && index < m_profile.sources; ++index)
            ok = writeSource(index);
        ok = ok && step.commit();
        if (!ok)
            step.rollback();
    }
    batches->endMetadataBatch();
    batches->endSourcesBatch();
    settleModels();
    // Making up the texts is the benchmark's own work, which its sqlite3 reference does not do.
    m_writeMs = BenchReport::milliseconds(timer) - m_textMs;
    if (!ok)
        QTextStream(stderr) << "writing the " << m_profile.name << " project failed\n";
    return ok;
}

void ProjectGenerator::settleModels()
{
    // The ends of the batches make the models reload, on the store's pool and on the pools
    // of the models that compute their counts and coding figures themselves; a reload still
    // queued when the project closes would run against no project.
    QList<QThreadPool *> pools{m_store->threadPool()};
    for (QObject *model : {m_store->getZelbiModel(), m_store->getSourceModel()}) {
        if (model)
            pools.append(model->findChildren<QThreadPool *>());
    }
    const auto busy = [&pools] {
        return std::any_of(pools.cbegin(), pools.cend(), [](QThreadPool *pool) { return !pool->waitForDone(5); });
    };
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::processEvents();
        while (busy())
            QCoreApplication::processEvents();
    }
}

QString ProjectGenerator::randomAuthor()
{
    static const QStringList authors{QStringLiteral("Ana"), QStringLiteral("Ben"), QStringLiteral("Chidi"),
                                     QStringLiteral("Dara"), QStringLiteral("Eun")};
    return authors.at(randomBelow(authors.size()));
}

bool ProjectGenerator::writeZelbis()
{
    // A tenth at the top, the rest under an earlier zelbi: trees several levels deep.
    const int topLevel = qMax(1, m_profile.zelbis / 10);
    for (int i = 0; i < m_profile.zelbis; ++i) {
        Zelbi zelbi;
        zelbi.setZelbiId(IdManager::instance().nextZelbiId());
        zelbi.setParentZelbiId(i < topLevel ? -1 : m_zelbiIds.at(randomBelow(m_zelbiIds.size())));
        zelbi.setTitle(m_text.phrase(1, 3));
        zelbi.setDescription(m_text.sentence());
        zelbi.setColor(QColor::fromHsv(randomBelow(360), 120 + randomBelow(120), 160 + randomBelow(90)));
        zelbi.setAuthor(randomAuthor());
        // Anywhere on the canvas's logical 700 x 525 area, where a user can place them.
        zelbi.setX(randomBelow(700));
        zelbi.setY(randomBelow(525));
        if (m_store->saveZelbi(zelbi) < 0)
            return false;
        m_zelbiIds.append(zelbi.zelbiId());
    }
    return true;
}

// Groups, their zelbi links and shortcut keys, so that every shared model has rows to load.
bool ProjectGenerator::writeGroups()
{
    for (int i = 0; i < groups; ++i) {
        Group group;
        group.setGroupId(IdManager::instance().nextGroupId());
        group.setTitle(m_text.phrase(1, 2));
        group.setVisible(true);
        if (m_store->saveGroup(group) < 0)
            return false;
        for (int j = 0; j < m_zelbiIds.size() / 20; ++j) {
            ZelbiGroup link;
            link.setId(IdManager::instance().nextZelbiGroupId());
            link.setGroupId(group.groupId());
            link.setZelbiId(m_zelbiIds.at(randomBelow(m_zelbiIds.size())));
            if (m_store->saveZelbiGroup(link) < 0)
                return false;
        }
    }
    for (int i = 0; i < shortcutKeys && i < m_zelbiIds.size(); ++i) {
        ZelbiShortcutKey shortcut;
        shortcut.setShortcutKey(QString::number(i + 1));
        shortcut.setZelbiId(m_zelbiIds.at(i));
        m_store->saveZelbiShortcutKey(shortcut);
    }
    return true;
}

bool ProjectGenerator::writeMetadataKeys()
{
    for (int i = 0; i < m_profile.metadataKeys; ++i) {
        SourceMetadataKey key;
        key.setKeyId(IdManager::instance().nextSourceMetadataKeyId());
        key.setKey(QStringLiteral("%1 %2").arg(m_text.phrase(1, 2)).arg(i + 1));
        key.setMultipleChoice(i % 4 == 3);
        if (m_store->saveMetadataKey(key) < 0)
            return false;
        QList<int> values;
        for (int j = 0; j < m_profile.valuesPerKey; ++j) {
            SourceMetadataValue value;
            value.setValueId(IdManager::instance().nextSourceMetadataValueId());
            value.setKeyId(key.keyId());
            value.setValue(m_text.phrase(1, 3));
            if (m_store->saveMetadataValue(value) < 0)
                return false;
            values.append(value.valueId());
        }
        m_keyValues.append({key.keyId(), values});
    }
    return true;
}

QString ProjectGenerator::paragraphs(int length)
{
    QElapsedTimer timer;
    timer.start();
    const QString text = m_text.paragraphs(length);
    m_textMs += BenchReport::milliseconds(timer);
    return text;
}

template <class R>
void ProjectGenerator::placeSpan(R &record, int sourceId, int textLength, int length, int secondsAfterBase)
{
    record.setSourceId(sourceId);
    record.setQuestionId(questionId);
    record.setStart(randomBelow(textLength - length));
    record.setLength(length);
    record.setAuthor(randomAuthor());
    record.setTimestamp(baseTime().addSecs(secondsAfterBase));
}

bool ProjectGenerator::writeSource(int index)
{
    // The counts are spread evenly, the remainder going to the first sources.
    auto share = [this, index](int total) {
        return total / m_profile.sources + (index < total % m_profile.sources ? 1 : 0);
    };
    const bool shaped = index < m_profile.shapes.size();
    const SourceShape shape = shaped ? m_profile.shapes.at(index) : SourceShape();
    QElapsedTimer textTimer;
    textTimer.start();
    const QString text = shaped ? m_text.text(shape.characters, shape.paragraphCharacters)
                                : m_text.paragraphs(m_profile.charactersPerSource);
    m_textMs += BenchReport::milliseconds(textTimer);
    m_totalAnswerLength += text.size();
    BatchOperationManager *batches = m_store->operationManager();
    Source source;
    source.setSourceId(IdManager::instance().nextSourceId());
    source.setTitle(shaped ? shape.title : QStringLiteral("Interview %1: %2").arg(index + 1).arg(m_text.phrase(2, 4)));
    source.setAuthor(randomAuthor());
    source.setTimestamp(baseTime().addSecs(index * 3600));
    if (m_store->saveSource(source) < 0)
        return false;
    const int sourceId = source.sourceId();
    m_sourceIds.append(sourceId);

    QuestionAnswer answer;
    answer.setAnswerId(IdManager::instance().nextAnswerId());
    answer.setSourceId(sourceId);
    answer.setQuestionId(questionId);
    answer.setAuthor(source.author());
    answer.setAnswer(text);
    if (m_store->saveAnswer(answer) < 0)
        return false;

    for (const auto &keyValues : qAsConst(m_keyValues)) {
        SourceMetadata link;
        link.setMetadataId(IdManager::instance().nextSourceMetadataId());
        link.setSourceId(sourceId);
        link.setKeyId(keyValues.first);
        link.setValueId(keyValues.second.at(randomBelow(keyValues.second.size())));
        link.setAuthor(source.author());
        if (m_store->saveMetadata(link) < 0)
            return false;
    }

    // The views of this answer are refreshed once when its highlights are in.
    batches->beginHighlightsBatch(sourceId, questionId);
    bool ok = true;
    const int highlights = shaped ? shape.highlights : share(m_profile.highlights);
    for (int i = 0; ok && i < highlights; ++i) {
        Highlight highlight;
        highlight.setHighlightId(IdManager::instance().nextHighlightId());
        highlight.setZelbiId(m_zelbiIds.at(randomBelow(m_zelbiIds.size())));
        placeSpan(highlight, sourceId, text.size(), 20 + randomBelow(380), index * 3600 + i);
        ok = m_store->saveHighlight(highlight) >= 0;
    }
    const int memos = share(m_profile.memos);
    for (int i = 0; ok && i < memos; ++i) {
        Memo memo;
        memo.setMemoId(IdManager::instance().nextMemoId());
        placeSpan(memo, sourceId, text.size(), 10 + randomBelow(200), index * 3600 + i);
        memo.setContent(paragraphs(80 + randomBelow(400)));
        ok = m_store->saveMemo(memo) >= 0;
    }
    batches->endHighlightsBatch(sourceId, questionId);
    return ok;
}
