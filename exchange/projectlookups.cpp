#include "project.h"

#include "recordlists.h"

using RecordLists::all;
using RecordLists::first;

Source *Project::sourceById(int id)
{
    return first(m_sources, [id](const Source &r) { return r.sourceId() == id; });
}

SourceMetadata *Project::sourceMetadataById(int id)
{
    return first(m_sourceMetadata, [id](const SourceMetadata &r) { return r.metadataId() == id; });
}

SourceMetadataKey *Project::metadataKeyById(int id)
{
    return first(m_metadataKeys, [id](const SourceMetadataKey &r) { return r.keyId() == id; });
}

SourceMetadataValue *Project::metadataValueById(int id)
{
    return first(m_metadataValues, [id](const SourceMetadataValue &r) { return r.valueId() == id; });
}

Question *Project::questionById(int id)
{
    return first(m_questions, [id](const Question &r) { return r.questionId() == id; });
}

QuestionAnswer *Project::answerById(int id)
{
    return first(m_answers, [id](const QuestionAnswer &r) { return r.answerId() == id; });
}

Highlight *Project::highlightById(int id)
{
    return first(m_highlights, [id](const Highlight &r) { return r.highlightId() == id; });
}

Memo *Project::memoById(int id)
{
    return first(m_memos, [id](const Memo &r) { return r.memoId() == id; });
}

Zelbi *Project::zelbiById(int id)
{
    return first(m_zelbis, [id](const Zelbi &r) { return r.zelbiId() == id; });
}

ZelbiGroup *Project::zelbiGroupById(int id)
{
    return first(m_zelbiGroups, [id](const ZelbiGroup &r) { return r.id() == id; });
}

Group *Project::groupById(int id)
{
    return first(m_groups, [id](const Group &r) { return r.groupId() == id; });
}

Source *Project::sourceByTitle(const QString &title)
{
    return first(m_sources, [&title](const Source &r) { return r.title() == title; });
}

Zelbi *Project::zelbiByTitle(const QString &title)
{
    return first(m_zelbis, [&title](const Zelbi &r) { return r.title() == title; });
}

Group *Project::groupByName(const QString &title)
{
    return first(m_groups, [&title](const Group &r) { return r.title() == title; });
}

Question *Project::questionByText(const QString &text)
{
    return first(m_questions, [&text](const Question &r) { return r.question() == text; });
}

SourceMetadataKey *Project::metadataKeyByName(const QString &key)
{
    return first(m_metadataKeys, [&key](const SourceMetadataKey &r) { return r.key() == key; });
}

SourceMetadataValue *Project::metadataValueByValue(const QString &value)
{
    return first(m_metadataValues, [&value](const SourceMetadataValue &r) { return r.value() == QVariant(value); });
}

SourceMetadataValue *Project::metadataValueByKeyAndValue(int keyId, const QString &value)
{
    return first(m_metadataValues, [keyId, &value](const SourceMetadataValue &r) {
        return r.keyId() == keyId && r.value() == QVariant(value);
    });
}

ZelbiShortcutKey *Project::shortcutKeyByKey(const QString &key)
{
    return first(m_shortcutKeys, [&key](const ZelbiShortcutKey &r) { return r.shortcutKey() == key; });
}

ZelbiGroup *Project::zelbiGroupByZelbi(int zelbiId)
{
    return first(m_zelbiGroups, [zelbiId](const ZelbiGroup &r) { return r.zelbiId() == zelbiId; });
}

SourceMetadata *Project::sourceMetadataByKeyAndSource(int keyId, int sourceId)
{
    return first(m_sourceMetadata,
                 [keyId, sourceId](const SourceMetadata &r) { return r.keyId() == keyId && r.sourceId() == sourceId; });
}

QList<QuestionAnswer *> Project::answersForSource(int sourceId)
{
    return all(m_answers, [sourceId](const QuestionAnswer &r) { return r.sourceId() == sourceId; });
}

QList<QuestionAnswer *> Project::answersForQuestion(int questionId)
{
    return all(m_answers, [questionId](const QuestionAnswer &r) { return r.questionId() == questionId; });
}

QList<Highlight *> Project::highlightsForSource(int sourceId)
{
    return all(m_highlights, [sourceId](const Highlight &r) { return r.sourceId() == sourceId; });
}

QList<Highlight *> Project::highlightsForQuestion(int questionId)
{
    return all(m_highlights, [questionId](const Highlight &r) { return r.questionId() == questionId; });
}

QList<Highlight *> Project::highlightsForZelbi(int zelbiId)
{
    return all(m_highlights, [zelbiId](const Highlight &r) { return r.zelbiId() == zelbiId; });
}

QList<Memo *> Project::memosForSource(int sourceId)
{
    return all(m_memos, [sourceId](const Memo &r) { return r.sourceId() == sourceId; });
}

QList<Memo *> Project::memosForQuestion(int questionId)
{
    return all(m_memos, [questionId](const Memo &r) { return r.questionId() == questionId; });
}

QList<Zelbi *> Project::childZelbis(int zelbiId)
{
    return all(m_zelbis, [zelbiId](const Zelbi &r) { return r.parentZelbiId() == zelbiId; });
}

QList<ZelbiGroup *> Project::zelbiGroupsForGroup(int groupId)
{
    return all(m_zelbiGroups, [groupId](const ZelbiGroup &r) { return r.groupId() == groupId; });
}

QList<SourceMetadataValue *> Project::metadataValuesForKey(int keyId)
{
    return all(m_metadataValues, [keyId](const SourceMetadataValue &r) { return r.keyId() == keyId; });
}

QList<SourceMetadata *> Project::sourceMetadataForKey(int keyId)
{
    return all(m_sourceMetadata, [keyId](const SourceMetadata &r) { return r.keyId() == keyId; });
}

QList<SourceMetadata *> Project::sourceMetadataForSource(int sourceId)
{
    return all(m_sourceMetadata, [sourceId](const SourceMetadata &r) { return r.sourceId() == sourceId; });
}

QList<SourceMetadata *> Project::sourceMetadataForValue(int valueId)
{
    return all(m_sourceMetadata, [valueId](const SourceMetadata &r) { return r.valueId() == valueId; });
}
