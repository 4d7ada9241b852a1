#include "project.h"

#include "progressoutput.h"

namespace {

// Where a record already holding the wanted id is moved first. Groups and their links are
// few, so they move up by one; everything else jumps clear of the ids being handed out.
constexpr int farStep = 1000;
constexpr int nearStep = 1;

// Get and Set may be members of a base of R (the span records), so they are deduced apart.
template <class R, class Get, class Set>
void repointAll(QList<R> &list, Get get, Set set, int oldId, int newId)
{
    for (R &record : list) {
        if ((record.*get)() == oldId)
            (record.*set)(newId);
    }
}

} // namespace

template <class R>
R *Project::byId(QList<R> &list, IdAccess<R> access, int id)
{
    for (R &record : list) {
        if ((record.*access.get)() == id)
            return &record;
    }
    return nullptr;
}

template <class R>
R Project::renumber(QList<R> &list, IdAccess<R> access, int oldId, int newId, int occupantStep, const char *prefix,
                    const std::function<void(int, int)> &repoint)
{
    if (oldId != newId) {
        if (byId(list, access, newId))
            renumber(list, access, newId, newId + occupantStep, occupantStep, prefix, repoint);
        if (R *record = byId(list, access, oldId)) {
            if (prefix)
                printProgress(QStringLiteral("%1%2 to %3").arg(QLatin1String(prefix)).arg(oldId).arg(newId));
            (record->*access.set)(newId);
            repoint(oldId, newId);
        }
    }
    const R *found = byId(list, access, newId);
    return found ? *found : R();
}

Source Project::changeSourceId(int oldId, int newId)
{
    return renumber<Source>(m_sources, {&Source::sourceId, &Source::setSourceId}, oldId, newId, farStep,
                            "source id changed from ", [this](int from, int to) {
                                repointAll(m_answers, &QuestionAnswer::sourceId, &QuestionAnswer::setSourceId, from, to);
                                repointAll(m_highlights, &Highlight::sourceId, &Highlight::setSourceId, from, to);
                                repointAll(m_memos, &Memo::sourceId, &Memo::setSourceId, from, to);
                                repointAll(m_sourceMetadata, &SourceMetadata::sourceId, &SourceMetadata::setSourceId,
                                           from, to);
                            });
}

SourceMetadata Project::changeSourceMetadataId(int oldId, int newId)
{
    return renumber<SourceMetadata>(m_sourceMetadata, {&SourceMetadata::metadataId, &SourceMetadata::setMetadataId},
                                    oldId, newId, farStep, "sourceMetadata id changed from ", [](int, int) {});
}

SourceMetadataKey Project::changeMetadataKeyId(int oldId, int newId)
{
    return renumber<SourceMetadataKey>(
        m_metadataKeys, {&SourceMetadataKey::keyId, &SourceMetadataKey::setKeyId}, oldId, newId, farStep,
        "sourceMetadataKey id changed from ", [this](int from, int to) {
            repointAll(m_sourceMetadata, &SourceMetadata::keyId, &SourceMetadata::setKeyId, from, to);
            repointAll(m_metadataValues, &SourceMetadataValue::keyId, &SourceMetadataValue::setKeyId, from, to);
        });
}

SourceMetadataValue Project::changeMetadataValueId(int oldId, int newId)
{
    return renumber<SourceMetadataValue>(
        m_metadataValues, {&SourceMetadataValue::valueId, &SourceMetadataValue::setValueId}, oldId, newId, farStep,
        "sourceMetadataValue id changed from ", [this](int from, int to) {
            repointAll(m_sourceMetadata, &SourceMetadata::valueId, &SourceMetadata::setValueId, from, to);
        });
}

Question Project::changeQuestionId(int oldId, int newId)
{
    return renumber<Question>(m_questions, {&Question::questionId, &Question::setQuestionId}, oldId, newId, farStep,
                              "question id changed from ", [this](int from, int to) {
                                  repointAll(m_answers, &QuestionAnswer::questionId, &QuestionAnswer::setQuestionId,
                                             from, to);
                                  repointAll(m_highlights, &Highlight::questionId, &Highlight::setQuestionId, from, to);
                                  repointAll(m_memos, &Memo::questionId, &Memo::setQuestionId, from, to);
                              });
}

QuestionAnswer Project::changeAnswerId(int oldId, int newId)
{
    return renumber<QuestionAnswer>(m_answers, {&QuestionAnswer::answerId, &QuestionAnswer::setAnswerId}, oldId, newId,
                                    farStep, "answer id changed from ", [](int, int) {});
}

Highlight Project::changeHighlightId(int oldId, int newId)
{
    return renumber<Highlight>(m_highlights, {&Highlight::highlightId, &Highlight::setHighlightId}, oldId, newId,
                               farStep, nullptr, [](int, int) {});
}

Memo Project::changeMemoId(int oldId, int newId)
{
    return renumber<Memo>(m_memos, {&Memo::memoId, &Memo::setMemoId}, oldId, newId, farStep, nullptr, [](int, int) {});
}

Zelbi Project::changeZelbiId(int oldId, int newId)
{
    return renumber<Zelbi>(m_zelbis, {&Zelbi::zelbiId, &Zelbi::setZelbiId}, oldId, newId, farStep,
                           "zelbi id changed from ", [this](int from, int to) { repointZelbi(from, to); });
}

ZelbiGroup Project::changeZelbiGroupId(int oldId, int newId)
{
    return renumber<ZelbiGroup>(m_zelbiGroups, {&ZelbiGroup::id, &ZelbiGroup::setId}, oldId, newId, nearStep,
                                "groupzelbi id changed from ", [](int, int) {});
}

Group Project::changeGroupId(int oldId, int newId)
{
    return renumber<Group>(m_groups, {&Group::groupId, &Group::setGroupId}, oldId, newId, nearStep,
                           "group id changed from ", [this](int from, int to) {
                               repointAll(m_zelbiGroups, &ZelbiGroup::groupId, &ZelbiGroup::setGroupId, from, to);
                           });
}

void Project::repointZelbi(int oldId, int newId)
{
    for (Highlight *highlight : highlightsForZelbi(oldId)) {
        printProgress(QString::number(highlight->highlightId()));
        highlight->setZelbiId(newId);
    }
    for (Zelbi *child : childZelbis(oldId))
        child->setParentZelbiId(newId);
    // Every link and key of the zelbi follows, not only the first: one left behind would
    // name a zelbi that no longer exists under that id.
    repointAll(m_zelbiGroups, &ZelbiGroup::zelbiId, &ZelbiGroup::setZelbiId, oldId, newId);
    repointAll(m_shortcutKeys, &ZelbiShortcutKey::zelbiId, &ZelbiShortcutKey::setZelbiId, oldId, newId);
}

int Project::replaceZelbi(int position, int keptId)
{
    if (position < 0 || position >= m_zelbis.size())
        return position;
    const int duplicateId = m_zelbis.at(position).zelbiId();
    printProgress(QStringLiteral("zelbi removed %1 replaced with %2").arg(duplicateId).arg(keptId));
    repointZelbi(duplicateId, keptId);
    m_zelbis.removeAt(position);
    return position;
}

int Project::eraseSourceWithAnswers(int position)
{
    if (position < 0 || position >= m_sources.size())
        return position;
    const int sourceId = m_sources.at(position).sourceId();
    m_answers.erase(std::remove_if(m_answers.begin(), m_answers.end(),
                                   [sourceId](const QuestionAnswer &answer) { return answer.sourceId() == sourceId; }),
                    m_answers.end());
    m_sources.removeAt(position);
    return position;
}
