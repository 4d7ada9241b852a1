#include "projectfold.h"

#include "progressoutput.h"
#include "project.h"
#include "sourcetitles.h"

#include "answermarkuploader.h"
#include "textalignment.h"

namespace {

// One past the largest id of the list, so a fresh id never meets a held one whatever
// order the list is in.
template <class R, class Get>
int nextId(const QList<R> &list, Get get)
{
    int largest = 0;
    for (const R &record : list)
        largest = qMax(largest, (record.*get)());
    return largest + 1;
}

// Whether id has an entry; if so, writes it through set. A reference without an entry
// names a row the further project does not have, and a copy carrying it would dangle.
template <class R, class Set>
bool mapReference(R &record, Set set, int id, const QHash<int, int> &map)
{
    const auto found = map.constFind(id);
    if (found == map.constEnd())
        return false;
    (record.*set)(found.value());
    return true;
}

QString answerText(Project &project, int sourceId)
{
    QString text;
    for (const QuestionAnswer *answer : project.answersForSource(sourceId))
        text += answer->answer();
    return text;
}

// The shown texts of a source's answers, joined by a character no answer holds, so that no
// run the two sources share reaches from one answer into the next.
struct JoinedAnswers
{
    struct Part
    {
        int questionId;
        int start;
        int length;
    };
    QString text;
    QVector<Part> parts;

    // Where the answer to the question starts in the joined text; -1 when there is none.
    int startOf(int questionId) const
    {
        for (const Part &part : parts) {
            if (part.questionId == questionId)
                return part.start;
        }
        return -1;
    }
    // The answer holding all of [start, end).
    const Part *partHolding(int start, int end) const
    {
        for (const Part &part : parts) {
            if (start >= part.start && end <= part.start + part.length)
                return &part;
        }
        return nullptr;
    }
};

JoinedAnswers joinedAnswers(Project &project, int sourceId)
{
    JoinedAnswers joined;
    for (const QuestionAnswer *answer : project.answersForSource(sourceId)) {
        if (!joined.parts.isEmpty())
            joined.text += QChar(0);
        const QString shown = AnswerMarkupLoader::shownText(answer->answer());
        joined.parts.append({answer->questionId(), joined.text.size(), shown.size()});
        joined.text += shown;
    }
    return joined;
}

// Texts that pass the similarity test differ in few places; an alignment needing more
// edits than this is not worth its time, and the source then stays a source of its own.
int mostEditsAligned(const QString &a, const QString &b)
{
    return qMin(20000, (a.size() + b.size()) / 10 + 64);
}

// Where a span of a further source's answer lies in the master source's text: on the very
// characters it covered, or nowhere. A span outside its own answer covers no words, and
// keeps its offsets as it did before.
enum class Found { Words, NoWords, Missing };

Found findWords(const JoinedAnswers &other, const JoinedAnswers &master, const TextAlignment &alignment,
                int questionId, int start, int length, SpanPlace *place)
{
    const int base = other.startOf(questionId);
    const JoinedAnswers::Part *own =
            base < 0 || start < 0 || length < 0 ? nullptr : other.partHolding(base + start, base + start + length);
    if (!own || own->start != base)
        return Found::NoWords;
    const QPair<int, int> kept = alignment.keptSpan(base + start, base + start + length);
    const JoinedAnswers::Part *target = kept.first < 0 ? nullptr : master.partHolding(kept.first, kept.second);
    if (!target)
        return Found::Missing;
    *place = {target->questionId, kept.first - target->start, kept.second - kept.first};
    return Found::Words;
}

// Notes where each highlight or memo finds its words; false at the first that finds none.
template <class R>
bool placeSpans(const QList<R *> &records, int (R::*id)() const, const char *what, const JoinedAnswers &other,
                const JoinedAnswers &master, const TextAlignment &alignment, QHash<int, SpanPlace> *places)
{
    for (const R *record : records) {
        SpanPlace place;
        switch (findWords(other, master, alignment, record->questionId(), record->start(), record->length(), &place)) {
        case Found::Words:
            places->insert((record->*id)(), place);
            break;
        case Found::NoWords:
            break;
        case Found::Missing:
            printProgress(QStringLiteral("%1 %2: its words are not in the master's text")
                                  .arg(QLatin1String(what))
                                  .arg((record->*id)()));
            return false;
        }
    }
    return true;
}

const Memo *sameMemo(Project &master, const Memo &memo)
{
    for (const Memo *held : master.memosForSource(memo.sourceId())) {
        if (held->questionId() == memo.questionId() && held->start() == memo.start()
            && held->length() == memo.length() && held->content() == memo.content())
            return held;
    }
    return nullptr;
}

void reportSkipped(const char *what, int id)
{
    printProgress(QStringLiteral("%1 %2 skipped: it refers to a missing record").arg(QLatin1String(what)).arg(id));
}

} // namespace

ProjectFold::ProjectFold(Project &master, Project &other) : m_master(master), m_other(other) {}

void ProjectFold::run()
{
    foldSources();
    foldMetadataKeys();
    foldMetadataValues();
    foldMetadataLinks();
    foldQuestions();
    foldAnswers();
    foldZelbis();
    foldHighlights();
    foldMemos();
    foldGroups();
    foldZelbiGroups();
    foldShortcutKeys();
}

bool ProjectFold::masterSourcePreferred(int otherSourceId, int masterSourceId)
{
    const QString masterText = answerText(m_master, masterSourceId);
    const QString otherText = answerText(m_other, otherSourceId);
    if (masterText == otherText)
        return placeOnMasterSource(otherSourceId, masterSourceId);
    const double similarity = SourceTitles::similarity(masterText, otherText);
    if (similarity > 0.95) {
        printProgress(QStringLiteral("%1 quite similar, choose the longer one").arg(similarity));
        return masterText.size() >= otherText.size() && placeOnMasterSource(otherSourceId, masterSourceId);
    }
    printProgress(QStringLiteral("%1 huge difference, please rename one of the files").arg(similarity));
    return false;
}

bool ProjectFold::placeOnMasterSource(int otherSourceId, int masterSourceId)
{
    const QList<Highlight *> otherHighlights = m_other.highlightsForSource(otherSourceId);
    const QList<Memo *> otherMemos = m_other.memosForSource(otherSourceId);
    if (otherHighlights.isEmpty() && otherMemos.isEmpty())
        return true;
    const JoinedAnswers master = joinedAnswers(m_master, masterSourceId);
    const JoinedAnswers other = joinedAnswers(m_other, otherSourceId);
    const TextAlignment alignment(other.text, master.text, mostEditsAligned(other.text, master.text));
    if (!alignment.isComplete()) {
        printProgress(QStringLiteral("the texts differ too much to carry the codings over"));
        return false;
    }
    QHash<int, SpanPlace> highlights;
    QHash<int, SpanPlace> memos;
    const bool found =
            placeSpans(otherHighlights, &Highlight::highlightId, "highlight", other, master, alignment, &highlights)
            && placeSpans(otherMemos, &Memo::memoId, "memo", other, master, alignment, &memos);
    if (!found)
        return false;
    m_highlightPlaces.insert(highlights);
    m_memoPlaces.insert(memos);
    return true;
}

void ProjectFold::foldSources()
{
    printProgress(m_other.fileName());
    // Only the master's sources from before this project count as duplicates: two sources
    // of one further project are both its own and both arrive.
    const QList<Source> before = m_master.sources();
    int next = nextId(before, &Source::sourceId);
    for (const Source &source : m_other.sources()) {
        printProgress(source.title());
        Source copy = source;
        const Source *same = nullptr;
        for (const Source &candidate : before) {
            if (candidate.title() == source.title()) {
                same = &candidate;
                break;
            }
        }
        if (same) {
            if (masterSourcePreferred(source.sourceId(), same->sourceId())) {
                printProgress(QStringLiteral("already present, delete"));
                m_sources.insert(source.sourceId(), same->sourceId());
                m_sourcesFolded.insert(source.sourceId());
                continue;
            }
            printProgress(QStringLiteral("rename and add"));
            const QString unique = SourceTitles::uniqueTitle(
                source.title(), [this](const QString &t) { return m_master.sourceByTitle(t) != nullptr; });
            printProgress(QStringLiteral("%1 %2").arg(source.title(), unique));
            copy.setTitle(unique);
        } else {
            printProgress(QStringLiteral("new source added"));
        }
        m_sources.insert(source.sourceId(), next);
        copy.setSourceId(next++);
        m_master.addSource(copy);
    }
    printProgress(QStringLiteral("sources merged"));
}

void ProjectFold::foldMetadataKeys()
{
    int next = nextId(m_master.metadataKeys(), &SourceMetadataKey::keyId);
    for (const SourceMetadataKey &key : m_other.metadataKeys()) {
        printProgress(QString::number(key.keyId()));
        if (const SourceMetadataKey *same = m_master.metadataKeyByName(key.key())) {
            m_metadataKeys.insert(key.keyId(), same->keyId());
            continue;
        }
        SourceMetadataKey copy = key;
        copy.setKeyId(next);
        m_metadataKeys.insert(key.keyId(), next++);
        m_master.addMetadataKey(copy);
    }
    printProgress(QStringLiteral("metadatakeys merged"));
}

void ProjectFold::foldMetadataValues()
{
    // A value matches only among the values of its own (mapped) key: matched by text
    // alone, a link could end up naming a value of another key.
    int next = nextId(m_master.metadataValues(), &SourceMetadataValue::valueId);
    for (const SourceMetadataValue &value : m_other.metadataValues()) {
        SourceMetadataValue copy = value;
        if (!mapReference(copy, &SourceMetadataValue::setKeyId, value.keyId(), m_metadataKeys)) {
            reportSkipped("metadata value", value.valueId());
            continue;
        }
        if (const SourceMetadataValue *same =
                m_master.metadataValueByKeyAndValue(copy.keyId(), value.value().toString())) {
            m_metadataValues.insert(value.valueId(), same->valueId());
            continue;
        }
        copy.setValueId(next);
        m_metadataValues.insert(value.valueId(), next++);
        m_master.addMetadataValue(copy);
    }
}

void ProjectFold::foldMetadataLinks()
{
    int next = nextId(m_master.sourceMetadata(), &SourceMetadata::metadataId);
    for (const SourceMetadata &link : m_other.sourceMetadata()) {
        SourceMetadata copy = link;
        if (!mapReference(copy, &SourceMetadata::setSourceId, link.sourceId(), m_sources)
            || !mapReference(copy, &SourceMetadata::setKeyId, link.keyId(), m_metadataKeys)
            || !mapReference(copy, &SourceMetadata::setValueId, link.valueId(), m_metadataValues)) {
            reportSkipped("metadata link", link.metadataId());
            continue;
        }
        // A source holds one value of a plain key but any number of a multiple-choice
        // one, so there only the same value is the same link.
        const SourceMetadataKey *key = m_master.metadataKeyById(copy.keyId());
        const bool multipleChoice = key && key->multipleChoice();
        const SourceMetadata *same = nullptr;
        for (const SourceMetadata &held : m_master.sourceMetadata()) {
            if (held.keyId() == copy.keyId() && held.sourceId() == copy.sourceId()
                && (!multipleChoice || held.valueId() == copy.valueId())) {
                same = &held;
                break;
            }
        }
        if (same) {
            printProgress(QStringLiteral("not nullptr"));
            m_metadataLinks.insert(link.metadataId(), same->metadataId());
            continue;
        }
        printProgress(QStringLiteral("nullptr"));
        copy.setMetadataId(next);
        m_metadataLinks.insert(link.metadataId(), next++);
        m_master.addSourceMetadata(copy);
    }
}

void ProjectFold::foldQuestions()
{
    printProgress(m_other.fileName());
    // The n-th question of a text maps onto the master's n-th question of that text, so
    // two questions of one text keep their answers apart.
    int next = nextId(m_master.questions(), &Question::questionId);
    QHash<QString, int> occurrences;
    for (const Question &question : m_other.questions()) {
        const int occurrence = occurrences[question.question()]++;
        int seen = 0;
        const Question *same = nullptr;
        for (const Question &held : m_master.questions()) {
            if (held.question() == question.question() && seen++ == occurrence) {
                same = &held;
                break;
            }
        }
        if (same) {
            m_questions.insert(question.questionId(), same->questionId());
            continue;
        }
        Question copy = question;
        copy.setQuestionId(next);
        m_questions.insert(question.questionId(), next++);
        m_master.addQuestion(copy);
    }
}

void ProjectFold::foldAnswers()
{
    printProgress(m_other.fileName());
    int next = nextId(m_master.answers(), &QuestionAnswer::answerId);
    for (const QuestionAnswer &answer : m_other.answers()) {
        // A source that folded into the master's keeps the master's answers.
        if (m_sourcesFolded.contains(answer.sourceId()))
            continue;
        QuestionAnswer copy = answer;
        if (!mapReference(copy, &QuestionAnswer::setSourceId, answer.sourceId(), m_sources)
            || !mapReference(copy, &QuestionAnswer::setQuestionId, answer.questionId(), m_questions)) {
            reportSkipped("answer", answer.answerId());
            continue;
        }
        copy.setAnswerId(next);
        m_answers.insert(answer.answerId(), next++);
        m_master.addAnswer(copy);
    }
}

void ProjectFold::foldZelbis()
{
    printProgress(m_other.fileName());
    int next = nextId(m_master.zelbis(), &Zelbi::zelbiId);
    QHash<QString, int> byTitle;
    QList<Zelbi> appended;
    for (const Zelbi &zelbi : m_other.zelbis()) {
        const auto seen = byTitle.constFind(zelbi.title());
        int id = 0;
        if (seen != byTitle.constEnd()) {
            id = seen.value();
            printProgress(QStringLiteral("zelbi removed %1 replaced with %2").arg(zelbi.zelbiId()).arg(id));
        } else if (const Zelbi *same = m_master.zelbiByTitle(zelbi.title())) {
            // The master's zelbi keeps its colour, place, description and parent.
            id = same->zelbiId();
        } else {
            id = next++;
            appended.append(zelbi);
            appended.last().setZelbiId(id);
        }
        byTitle.insert(zelbi.title(), id);
        m_zelbis.insert(zelbi.zelbiId(), id);
    }
    QList<int> appendedIds;
    for (Zelbi &zelbi : appended) {
        if (zelbi.parentZelbiId() != -1 && !mapReference(zelbi, &Zelbi::setParentZelbiId, zelbi.parentZelbiId(), m_zelbis))
            zelbi.setParentZelbiId(-1);
        appendedIds.append(zelbi.zelbiId());
        m_master.addZelbi(zelbi);
    }
    breakParentLoops(appendedIds);
}

void ProjectFold::breakParentLoops(const QList<int> &appended)
{
    // Folding two zelbis of one title can close a loop (X under Y, Y under the second X);
    // a zelbi in a loop is reachable from nowhere, so the loop is opened at the top level.
    for (int id : appended) {
        QSet<int> path{id};
        for (Zelbi *at = m_master.zelbiById(id); at && at->parentZelbiId() != -1;) {
            if (path.contains(at->parentZelbiId())) {
                printProgress(QStringLiteral("zelbi %1 moved to the top level").arg(at->zelbiId()));
                at->setParentZelbiId(-1);
                break;
            }
            path.insert(at->parentZelbiId());
            at = m_master.zelbiById(at->parentZelbiId());
        }
    }
}

void ProjectFold::foldHighlights()
{
    printProgress(m_other.fileName());
    int next = nextId(m_master.highlights(), &Highlight::highlightId);
    for (const Highlight &highlight : m_other.highlights()) {
        Highlight copy = highlight;
        copy.detach();
        const auto place = m_highlightPlaces.constFind(highlight.highlightId());
        const bool placed = place != m_highlightPlaces.constEnd();
        if (placed) {
            copy.setQuestionId(place->questionId);
            copy.setStart(place->start);
            copy.setLength(place->length);
        }
        if (!mapReference(copy, &Highlight::setSourceId, highlight.sourceId(), m_sources)
            || (!placed && !mapReference(copy, &Highlight::setQuestionId, highlight.questionId(), m_questions))
            || !mapReference(copy, &Highlight::setZelbiId, highlight.zelbiId(), m_zelbis)) {
            reportSkipped("highlight", highlight.highlightId());
            continue;
        }
        copy.setHighlightId(next);
        int heldId = 0;
        if (m_master.addHighlight(copy, &heldId))
            ++next;
        m_highlights.insert(highlight.highlightId(), heldId);
    }
}

void ProjectFold::foldMemos()
{
    printProgress(m_other.fileName());
    int next = nextId(m_master.memos(), &Memo::memoId);
    for (const Memo &memo : m_other.memos()) {
        Memo copy = memo;
        copy.detach();
        const auto place = m_memoPlaces.constFind(memo.memoId());
        const bool placed = place != m_memoPlaces.constEnd();
        if (placed) {
            copy.setQuestionId(place->questionId);
            copy.setStart(place->start);
            copy.setLength(place->length);
        }
        if (!mapReference(copy, &Memo::setSourceId, memo.sourceId(), m_sources)
            || (!placed && !mapReference(copy, &Memo::setQuestionId, memo.questionId(), m_questions))) {
            reportSkipped("memo", memo.memoId());
            continue;
        }
        // The same note on the same words is one memo, as the same coding is one highlight.
        if (const Memo *same = sameMemo(m_master, copy)) {
            m_memos.insert(memo.memoId(), same->memoId());
            continue;
        }
        copy.setMemoId(next);
        m_memos.insert(memo.memoId(), next++);
        m_master.addMemo(copy);
    }
}

void ProjectFold::foldGroups()
{
    int next = nextId(m_master.groups(), &Group::groupId);
    for (const Group &group : m_other.groups()) {
        if (const Group *same = m_master.groupByName(group.title())) {
            m_groups.insert(group.groupId(), same->groupId());
            continue;
        }
        Group copy = group;
        copy.setGroupId(next);
        m_groups.insert(group.groupId(), next++);
        m_master.addGroup(copy);
    }
}

void ProjectFold::foldZelbiGroups()
{
    // A link matches on zelbi and group: a zelbi may sit in several groups, and matching on
    // the zelbi alone would drop its other memberships.
    int next = nextId(m_master.zelbiGroups(), &ZelbiGroup::id);
    for (const ZelbiGroup &link : m_other.zelbiGroups()) {
        ZelbiGroup copy = link;
        if (!mapReference(copy, &ZelbiGroup::setGroupId, link.groupId(), m_groups)
            || !mapReference(copy, &ZelbiGroup::setZelbiId, link.zelbiId(), m_zelbis)) {
            reportSkipped("group link", link.id());
            continue;
        }
        const ZelbiGroup *same = nullptr;
        for (const ZelbiGroup &held : m_master.zelbiGroups()) {
            if (held.zelbiId() == copy.zelbiId() && held.groupId() == copy.groupId()) {
                same = &held;
                break;
            }
        }
        if (same) {
            m_zelbiGroups.insert(link.id(), same->id());
            continue;
        }
        copy.setId(next);
        m_zelbiGroups.insert(link.id(), next++);
        m_master.addZelbiGroup(copy);
    }
}

void ProjectFold::foldShortcutKeys()
{
    for (const ZelbiShortcutKey &key : m_other.shortcutKeys()) {
        // A key text is held once: the master's own use of it stays.
        m_shortcutKeys.insert(key.shortcutKey(), key.shortcutKey());
        if (m_master.shortcutKeyByKey(key.shortcutKey()))
            continue;
        ZelbiShortcutKey copy = key;
        if (!mapReference(copy, &ZelbiShortcutKey::setZelbiId, key.zelbiId(), m_zelbis)) {
            reportSkipped("shortcut key of zelbi", key.zelbiId());
            m_shortcutKeys.remove(key.shortcutKey());
            continue;
        }
        m_master.addShortcutKey(copy);
    }
}
