#include "modelfixture.h"

#include "bzxfile.h"
#include "group.h"
#include "highlight.h"
#include "imodellistbase.h"
#include "projectconnections.h"
#include "question.h"
#include "questionanswer.h"
#include "recordmetatypes.h"
#include "source.h"
#include "sourcemetadata.h"
#include "sourcemetadatakey.h"
#include "sourcemetadatavalue.h"
#include "zelbi.h"
#include "zelbigroup.h"
#include "zelbishortcutkey.h"

ProjectFixture::ProjectFixture()
{
    registerRecordMetaTypes();
    m_ready = m_file.createTable(Group::table()) && m_file.createTable(Question::table())
            && m_file.createTable(QuestionAnswer::table()) && m_file.createTable(Source::table())
            && m_file.createTable(SourceMetadata::table()) && m_file.createTable(SourceMetadataKey::table())
            && m_file.createTable(SourceMetadataValue::table()) && m_file.createTable(Zelbi::table())
            && m_file.createTable(ZelbiGroup::table()) && m_file.createTable(ZelbiShortcutKey::table())
            && m_file.createTable(Highlight::table())
            && BZXFile::instance()->connections()->open(m_file.path());
}

ProjectFixture::~ProjectFixture()
{
    BZXFile::instance()->closeConnections();
}

Source makeSource(int sourceId, const QString &title, const QString &author)
{
    Source source;
    source.setSourceId(sourceId);
    source.setTitle(title);
    source.setAuthor(author);
    return Source(source);
}

SourceMetadataKey makeKey(int keyId, const QString &name)
{
    SourceMetadataKey key;
    key.setKeyId(keyId);
    key.setKey(name);
    return SourceMetadataKey(key);
}

Group makeGroup(int groupId, const QString &title)
{
    Group group;
    group.setGroupId(groupId);
    group.setTitle(title);
    return Group(group);
}

Question makeQuestion(int questionId, const QString &text, int order)
{
    Question question;
    question.setQuestionId(questionId);
    question.setQuestion(text);
    question.setQuestionOrder(order);
    return Question(question);
}

QuestionAnswer makeAnswer(int answerId, int sourceId, int questionId, const QString &text)
{
    QuestionAnswer answer;
    answer.setAnswerId(answerId);
    answer.setSourceId(sourceId);
    answer.setQuestionId(questionId);
    answer.setAnswer(text);
    return QuestionAnswer(answer);
}

SourceMetadata makeLink(int metadataId, int sourceId, int keyId, int valueId)
{
    SourceMetadata link;
    link.setMetadataId(metadataId);
    link.setSourceId(sourceId);
    link.setKeyId(keyId);
    link.setValueId(valueId);
    return SourceMetadata(link);
}

Zelbi makeZelbi(int zelbiId, int parentId, const QString &title)
{
    Zelbi zelbi;
    zelbi.setZelbiId(zelbiId);
    zelbi.setParentZelbiId(parentId);
    zelbi.setTitle(title);
    return Zelbi(zelbi);
}

ZelbiGroup makeZelbiGroup(int id, int groupId, int zelbiId)
{
    ZelbiGroup link;
    link.setId(id);
    link.setGroupId(groupId);
    link.setZelbiId(zelbiId);
    return ZelbiGroup(link);
}

ZelbiShortcutKey makeShortcut(const QString &key, int zelbiId)
{
    ZelbiShortcutKey shortcut;
    shortcut.setShortcutKey(key);
    shortcut.setZelbiId(zelbiId);
    return ZelbiShortcutKey(shortcut);
}

namespace {
QString rolesText(const QVector<int> &roles)
{
    QStringList parts;
    for (int role : roles)
        parts.append(QString::number(role));
    return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}
} // namespace

SignalLog::SignalLog(QAbstractItemModel *model) : QObject(model)
{
    connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        entries.append(QStringLiteral("inserted %1-%2").arg(first).arg(last));
    });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex &, int first, int last) {
        entries.append(QStringLiteral("removed %1-%2").arg(first).arg(last));
    });
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &from, const QModelIndex &to, const QVector<int> &roles) {
                entries.append(QStringLiteral("changed %1-%2 %3").arg(from.row()).arg(to.row()).arg(rolesText(roles)));
            });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { entries.append(QStringLiteral("reset")); });
    connect(model, &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex &, int first, int last, const QModelIndex &, int destination) {
                entries.append(QStringLiteral("moved %1-%2 to %3").arg(first).arg(last).arg(destination));
            });
    if (auto *list = qobject_cast<IModelListBase *>(model)) {
        connect(list, &IModelListBase::initialDataSet, this,
                [this] { entries.append(QStringLiteral("initialDataSet")); });
        connect(list, &IModelListBase::modelDeleted, this, [this] { entries.append(QStringLiteral("modelDeleted")); });
    }
}
