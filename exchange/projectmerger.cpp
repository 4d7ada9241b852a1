#include "projectmerger.h"

#include "progressoutput.h"
#include "project.h"
#include "sourcetitles.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QUrl>
#include <QtDebug>

#include <limits>

namespace {

// One past the id of the list's last record, where the merge hands out new ids.
template <class R, class Get>
int nextId(const QList<R> &list, Get get)
{
    return list.isEmpty() ? 1 : (list.last().*get)() + 1;
}

// Renumbers every record to its position plus one through change, in list order.
template <bool printTitles = false, class R, class Get, class Change>
void numberFromOne(QList<R> &list, Get get, Change change)
{
    for (int i = 0; i < list.size(); ++i) {
        const int id = (list.at(i).*get)();
        if (id != i + 1)
            change(id, i + 1);
        if constexpr (printTitles)
            printProgress(list.at(i).title());
    }
}

// Gives the record at position the master's id through change, so its dependants follow.
// An earlier record of the same list may already hold that id (two keys of one name, two
// groups of one title): change would move it out of the way, and its dependants with it,
// to an id the master does not have. It is kept out of change's sight instead, so both end
// on the master's record.
template <class R, class Get, class Set, class Change>
void takeMasterId(QList<R> &list, int position, Get get, Set set, int masterId, Change change)
{
    constexpr int aside = std::numeric_limits<int>::min();
    QList<int> holders;
    for (int i = 0; i < position; ++i) {
        if ((list.at(i).*get)() == masterId) {
            (list[i].*set)(aside);
            holders.append(i);
        }
    }
    change((list.at(position).*get)(), masterId);
    for (int i : holders)
        (list[i].*set)(masterId);
}

QString answerText(Project &project, int sourceId)
{
    QString text;
    for (const QuestionAnswer *answer : project.answersForSource(sourceId))
        text += answer->answer();
    return text;
}

} // namespace

ProjectMerger::ProjectMerger(QObject *parent) : QObject(parent) {}

ProjectMerger::~ProjectMerger()
{
    clearMerger();
}

bool ProjectMerger::tryProjectSingleQuestion(const QString &name, const QString &path, bool master)
{
    Project probe(name, QUrl::fromLocalFile(path));
    if (!probe.isOpened())
        return false;
    const int kind = probe.singleQuestionId();
    if (kind == -1)
        return false;
    if (!m_master)
        return master;
    if (kind == m_master->singleQuestionId())
        return true;
    // A master of the other kind may still be replaced while nothing depends on it.
    return master && m_projects.empty();
}

bool ProjectMerger::tryProjectPassword(const QString &name, const QString &path, const QString &password)
{
    Project probe(name, QUrl::fromLocalFile(path));
    // Without an open file every preference reads as missing, which would pass an empty
    // password for any file at all.
    return probe.isOpened() && probe.applyPassword(password, true, probe.database());
}

std::unique_ptr<Project> ProjectMerger::loadProject(const QString &name, const QString &path, const QString &password)
{
    auto project = std::make_unique<Project>(name);
    if (!project->load(QUrl::fromLocalFile(path), password))
        return nullptr;
    return project;
}

bool ProjectMerger::setMaster(const QString &name, const QString &path, const QString &password)
{
    m_master.reset();
    m_master = loadProject(name, path, password);
    return m_master != nullptr;
}

bool ProjectMerger::addProject(const QString &name, const QString &path, const QString &password)
{
    std::unique_ptr<Project> project = loadProject(name, path, password);
    if (!project)
        return false;
    m_projects.push_back(std::move(project));
    return true;
}

bool ProjectMerger::removeProject(const QString &path)
{
    const QString absolutePath = QFileInfo(path).absoluteFilePath();
    for (size_t i = 0; i < m_projects.size(); ++i) {
        if (m_projects.at(i)->absoluteFilePath() == absolutePath) {
            m_projects.erase(m_projects.begin() + long(i));
            printProgress(QString::number(i));
            return true;
        }
    }
    return false;
}

bool ProjectMerger::exists(const QString &path)
{
    return QFileInfo::exists(path);
}

bool ProjectMerger::merge(const QString &name, const QString &path, const QString &password)
{
    if (!m_master || m_projects.empty())
        return false;
    // Checked before anything changes in memory; the write checks again and never replaces.
    if (path.isEmpty() || QFileInfo::exists(path)) {
        qDebug().noquote() << "merge refused: the target exists:" << path;
        return false;
    }

    // The projects in memory are changed by a merge; merged a second time they would add
    // their answers, memos and highlights again, so a result would carry everything twice.
    if (m_mergeAttempted) {
        qDebug("merge refused: the loaded projects were merged already; load them again");
        return false;
    }
    m_mergeAttempted = true;

    QElapsedTimer timer;
    timer.start();
    prepareMaster();
    for (const std::unique_ptr<Project> &project : m_projects)
        mergeProject(*project);
    const qint64 mergeTime = qMax<qint64>(1, timer.nsecsElapsed() / 1000);

    timer.restart();
    if (!m_master->saveToFile(name, QUrl::fromLocalFile(path), password)) {
        qDebug().noquote() << "merge not written:" << path;
        return false;
    }
    const qint64 writeTime = qMax<qint64>(1, timer.nsecsElapsed() / 1000);
    printProgress(QStringLiteral("merging %1").arg(mergeTime));
    printProgress(QStringLiteral("writing %1").arg(writeTime));
    printProgress(QStringLiteral("ratio %1 %2").arg(double(mergeTime) / writeTime).arg(double(writeTime) / mergeTime));
    return true;
}

void ProjectMerger::clearMerger()
{
    m_projects.clear();
    m_master.reset();
    m_mergeAttempted = false;
}

QVariantList ProjectMerger::compareAllSourceByName()
{
    printProgress(QStringLiteral("compare"));
    printProgress(QStringLiteral("finding sources with the same name"));
    for (size_t i = 0; i < m_projects.size(); ++i) {
        for (size_t j = i + 1; j < m_projects.size(); ++j) {
            Project &first = *m_projects.at(i);
            Project &second = *m_projects.at(j);
            for (const Source &source : first.sources()) {
                if (second.sourceByTitle(source.title()))
                    printProgress(QStringLiteral("%1 %2 %3").arg(source.title(), first.fileName(), second.fileName()));
            }
        }
    }
    return {};
}

void ProjectMerger::prepareMaster()
{
    Project &m = *m_master;
    numberFromOne<true>(m.sources(), &Source::sourceId, [&m](int from, int to) { m.changeSourceId(from, to); });
    numberFromOne(m.metadataKeys(), &SourceMetadataKey::keyId,
                  [&m](int from, int to) { m.changeMetadataKeyId(from, to); });
    numberFromOne(m.metadataValues(), &SourceMetadataValue::valueId,
                  [&m](int from, int to) { m.changeMetadataValueId(from, to); });
    numberFromOne(m.sourceMetadata(), &SourceMetadata::metadataId,
                  [&m](int from, int to) { m.changeSourceMetadataId(from, to); });
    numberFromOne(m.questions(), &Question::questionId, [&m](int from, int to) { m.changeQuestionId(from, to); });
    numberFromOne(m.answers(), &QuestionAnswer::answerId, [&m](int from, int to) { m.changeAnswerId(from, to); });
    numberFromOne(m.highlights(), &Highlight::highlightId, [&m](int from, int to) {
        printProgress(QStringLiteral("%1 %2").arg(from).arg(to));
        m.changeHighlightId(from, to);
    });
    numberFromOne(m.groups(), &Group::groupId, [&m](int from, int to) {
        printProgress(QStringLiteral("%1 %2").arg(from).arg(to));
        m.changeGroupId(from, to);
    });
    numberFromOne(m.zelbiGroups(), &ZelbiGroup::id, [&m](int from, int to) { m.changeZelbiGroupId(from, to); });
    numberFromOne<true>(m.zelbis(), &Zelbi::zelbiId, [&m](int from, int to) { m.changeZelbiId(from, to); });
    printProgress(QStringLiteral("master prepared"));
}

void ProjectMerger::mergeProject(Project &other)
{
    // The order matters: each step appends records whose references the earlier steps have
    // already moved into the master's ids.
    mergeSources(other);
    mergeMetadata(other);
    mergeQuestionsAndAnswers(other);
    mergeZelbis(other);
    mergeSpans(other);
    mergeGroups(other);
}

bool ProjectMerger::masterSourcePreferred(Project &other, int otherSourceId, int masterSourceId)
{
    const QString masterText = answerText(*m_master, masterSourceId);
    const QString otherText = answerText(other, otherSourceId);
    if (masterText == otherText)
        return true;
    const double similarity = SourceTitles::similarity(masterText, otherText);
    if (similarity > 0.95) {
        printProgress(QStringLiteral("%1 quite similar, choose the longer one").arg(similarity));
        return masterText.size() >= otherText.size();
    }
    printProgress(QStringLiteral("%1 huge difference, please rename one of the files").arg(similarity));
    return false;
}

void ProjectMerger::mergeSources(Project &other)
{
    Project &master = *m_master;
    printProgress(other.fileName());
    int next = nextId(master.sources(), &Source::sourceId);
    QList<Source> &sources = other.sources();
    for (int i = 0; i < sources.size();) {
        const int sourceId = sources.at(i).sourceId();
        const QString title = sources.at(i).title();
        printProgress(title);
        if (const Source *same = master.sourceByTitle(title)) {
            const int masterId = same->sourceId();
            if (masterSourcePreferred(other, sourceId, masterId)) {
                printProgress(QStringLiteral("already present, delete"));
                // Its highlights, memos and metadata links attach to the master's source.
                other.changeSourceId(sourceId, masterId);
                i = other.eraseSourceWithAnswers(i);
                continue;
            }
            printProgress(QStringLiteral("rename and add"));
            const QString unique =
                SourceTitles::uniqueTitle(title, [&master](const QString &t) { return master.sourceByTitle(t) != nullptr; });
            printProgress(QStringLiteral("%1 %2").arg(title, unique));
            sources[i].setTitle(unique);
        } else {
            printProgress(QStringLiteral("new source added"));
        }
        master.addSource(other.changeSourceId(sourceId, next++));
        ++i;
    }
    printProgress(QStringLiteral("sources merged"));
}

void ProjectMerger::mergeMetadata(Project &other)
{
    Project &master = *m_master;
    int next = nextId(master.metadataKeys(), &SourceMetadataKey::keyId);
    for (int i = 0; i < other.metadataKeys().size(); ++i) {
        const SourceMetadataKey key = other.metadataKeys().at(i);
        printProgress(QString::number(key.keyId()));
        if (const SourceMetadataKey *same = master.metadataKeyByName(key.key()))
            takeMasterId(other.metadataKeys(), i, &SourceMetadataKey::keyId, &SourceMetadataKey::setKeyId, same->keyId(),
                         [&other](int from, int to) { other.changeMetadataKeyId(from, to); });
        else
            master.addMetadataKey(other.changeMetadataKeyId(key.keyId(), next++));
    }
    printProgress(QStringLiteral("metadatakeys merged"));

    // A value matches only among the values of its own (already merged) key: matched by
    // text alone, a link could end up naming a value of another key.
    next = nextId(master.metadataValues(), &SourceMetadataValue::valueId);
    for (int i = 0; i < other.metadataValues().size(); ++i) {
        const SourceMetadataValue value = other.metadataValues().at(i);
        if (const SourceMetadataValue *same = master.metadataValueByKeyAndValue(value.keyId(), value.value().toString()))
            takeMasterId(other.metadataValues(), i, &SourceMetadataValue::valueId, &SourceMetadataValue::setValueId,
                         same->valueId(), [&other](int from, int to) { other.changeMetadataValueId(from, to); });
        else
            master.addMetadataValue(other.changeMetadataValueId(value.valueId(), next++));
    }

    next = nextId(master.sourceMetadata(), &SourceMetadata::metadataId);
    for (int i = 0; i < other.sourceMetadata().size(); ++i) {
        const SourceMetadata link = other.sourceMetadata().at(i);
        if (master.sourceMetadataByKeyAndSource(link.keyId(), link.sourceId())) {
            printProgress(QStringLiteral("not nullptr"));
            continue;
        }
        printProgress(QStringLiteral("nullptr"));
        master.addSourceMetadata(other.changeSourceMetadataId(link.metadataId(), next++));
    }
}

void ProjectMerger::mergeQuestionsAndAnswers(Project &other)
{
    Project &master = *m_master;
    printProgress(other.fileName());
    int next = nextId(master.questions(), &Question::questionId);
    for (int i = 0; i < other.questions().size(); ++i) {
        const Question question = other.questions().at(i);
        if (const Question *same = master.questionByText(question.question()))
            takeMasterId(other.questions(), i, &Question::questionId, &Question::setQuestionId, same->questionId(),
                         [&other](int from, int to) { other.changeQuestionId(from, to); });
        else
            master.addQuestion(other.changeQuestionId(question.questionId(), next++));
    }

    printProgress(other.fileName());
    next = nextId(master.answers(), &QuestionAnswer::answerId);
    for (int i = 0; i < other.answers().size(); ++i)
        master.addAnswer(other.changeAnswerId(other.answers().at(i).answerId(), next++));
}

void ProjectMerger::mergeZelbis(Project &other)
{
    Project &master = *m_master;
    printProgress(other.fileName());
    int next = nextId(master.zelbis(), &Zelbi::zelbiId);
    QHash<QString, int> seen;
    QList<Zelbi> &zelbis = other.zelbis();
    for (int i = 0; i < zelbis.size();) {
        const int zelbiId = zelbis.at(i).zelbiId();
        const QString title = zelbis.at(i).title();
        if (seen.contains(title)) {
            i = other.replaceZelbi(i, seen.value(title));
            continue;
        }
        const Zelbi *same = master.zelbiByTitle(title);
        const int newId = same ? same->zelbiId() : next++;
        other.changeZelbiId(zelbiId, newId);
        seen.insert(title, newId);
        ++i;
    }
    // A zelbi the master has keeps the master's colour, place, description and parent.
    for (const Zelbi &zelbi : zelbis) {
        if (!master.zelbiByTitle(zelbi.title()))
            master.addZelbi(zelbi);
    }
}

void ProjectMerger::mergeSpans(Project &other)
{
    Project &master = *m_master;
    printProgress(other.fileName());
    int next = nextId(master.highlights(), &Highlight::highlightId);
    for (int i = 0; i < other.highlights().size(); ++i) {
        if (master.addHighlight(other.changeHighlightId(other.highlights().at(i).highlightId(), next)))
            ++next;
    }

    printProgress(other.fileName());
    next = nextId(master.memos(), &Memo::memoId);
    for (int i = 0; i < other.memos().size(); ++i)
        master.addMemo(other.changeMemoId(other.memos().at(i).memoId(), next++));
}

void ProjectMerger::mergeGroups(Project &other)
{
    Project &master = *m_master;
    int next = nextId(master.groups(), &Group::groupId);
    for (int i = 0; i < other.groups().size(); ++i) {
        const Group group = other.groups().at(i);
        if (const Group *same = master.groupByName(group.title()))
            takeMasterId(other.groups(), i, &Group::groupId, &Group::setGroupId, same->groupId(),
                         [&other](int from, int to) { other.changeGroupId(from, to); });
        else
            master.addGroup(other.changeGroupId(group.groupId(), next++));
    }

    // A link matches on zelbi and group: a zelbi may sit in several groups, and matching on
    // the zelbi alone would drop its other memberships.
    next = nextId(master.zelbiGroups(), &ZelbiGroup::id);
    for (int i = 0; i < other.zelbiGroups().size(); ++i) {
        const ZelbiGroup link = other.zelbiGroups().at(i);
        const ZelbiGroup *same = nullptr;
        for (const ZelbiGroup &candidate : master.zelbiGroups()) {
            if (candidate.zelbiId() == link.zelbiId() && candidate.groupId() == link.groupId()) {
                same = &candidate;
                break;
            }
        }
        if (same)
            takeMasterId(other.zelbiGroups(), i, &ZelbiGroup::id, &ZelbiGroup::setId, same->id(),
                         [&other](int from, int to) { other.changeZelbiGroupId(from, to); });
        else
            master.addZelbiGroup(other.changeZelbiGroupId(link.id(), next++));
    }

    for (const ZelbiShortcutKey &key : other.shortcutKeys()) {
        if (!master.shortcutKeyByKey(key.shortcutKey()))
            master.addShortcutKey(key);
    }
}
