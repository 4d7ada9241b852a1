#include "projectmodelrows.h"

#include "bzxfile.h"
#include "modelfixture.h"
#include "question.h"
#include "questionanswer.h"
#include "recordconnection.h"
#include "sharedmodelaccess.h"
#include "source.h"
#include "sourcemetadata.h"
#include "sourcemetadatakey.h"
#include "sourcemetadatavalue.h"
#include "spanprojectfixture.h"

#include <QSqlQuery>

#include <algorithm>

namespace {
BZXFile *store()
{
    return BZXFile::instance();
}

template <class Access>
QList<int> keysOf(Access *model)
{
    QList<int> keys;
    if (!model)
        return keys;
    for (const auto &record : model->records())
        keys.append(record.id());
    std::sort(keys.begin(), keys.end());
    return keys;
}

template <class R>
bool storeRecord(R record)
{
    return BZXFile::saveModel(record, QSqlDatabase());
}
} // namespace

namespace ProjectModelRows {

void load()
{
    store()->sourceModelAccess()->setList(Source::findAll());
    store()->questionModelAccess()->setList(Question::findAll());
    store()->questionAnswerMainModelAccess()->setList(QuestionAnswer::findAll());
    store()->sourceMetadataKeyModelAccess()->setList(SourceMetadataKey::findAll());
    store()->sourceMetadataValueModelAccess()->setList(SourceMetadataValue::findAll());
    store()->sourceMetadataModelAccess()->setList(SourceMetadata::findAll());
}

void clear()
{
    store()->sourceModelAccess()->setList({});
    store()->questionModelAccess()->setList({});
    store()->questionAnswerMainModelAccess()->setList({});
    store()->sourceMetadataKeyModelAccess()->setList({});
    store()->sourceMetadataValueModelAccess()->setList({});
    store()->sourceMetadataModelAccess()->setList({});
}

QList<int> sourceIds()
{
    return keysOf(store()->sourceModelAccess());
}

QList<int> questionIds()
{
    return keysOf(store()->questionModelAccess());
}

QList<int> answerIds()
{
    return keysOf(store()->questionAnswerMainModelAccess());
}

QList<int> keyIds()
{
    return keysOf(store()->sourceMetadataKeyModelAccess());
}

QList<int> valueIds()
{
    return keysOf(store()->sourceMetadataValueModelAccess());
}

QList<int> linkIds()
{
    return keysOf(store()->sourceMetadataModelAccess());
}

QList<int> fileIds(const QString &table)
{
    QList<int> ids;
    for (const QVariantList &row : SpanProjectFixture::tableRows(table))
        ids.append(row.value(0).toInt());
    return ids;
}

QList<QList<QVariantList>> fileRows(const QStringList &tables)
{
    QList<QList<QVariantList>> rows;
    for (const QString &table : tables)
        rows.append(SpanProjectFixture::tableRows(table));
    return rows;
}

bool storeKey(int keyId, const QString &name, bool multipleChoice)
{
    SourceMetadataKey key = makeKey(keyId, name);
    key.setMultipleChoice(multipleChoice);
    return storeRecord(key);
}

bool storeValue(int valueId, int keyId, const QString &value)
{
    return storeRecord(SourceMetadataValue(valueId, keyId, value));
}

bool storeLink(int metadataId, int sourceId, int keyId, int valueId)
{
    return storeRecord(makeLink(metadataId, sourceId, keyId, valueId));
}

bool storeSource(int sourceId, const QString &title)
{
    return storeRecord(makeSource(sourceId, title));
}

bool storeQuestion(int questionId, const QString &text, int order)
{
    // A fixture's project may hold the question already; the test's own text replaces it.
    QSqlQuery query(RecordConnection::resolve(QSqlDatabase()));
    query.prepare(QStringLiteral("DELETE FROM tbl_question WHERE questionId = ?"));
    query.addBindValue(questionId);
    return query.exec() && storeRecord(makeQuestion(questionId, text, order));
}

bool storeAnswer(int answerId, int sourceId, int questionId, const QString &text)
{
    return storeRecord(makeAnswer(answerId, sourceId, questionId, text));
}

} // namespace ProjectModelRows
