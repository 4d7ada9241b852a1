#include "queryproject.h"

#include "bzxfile.h"
#include "projectschema.h"
#include "recordtable.h"
#include "sharedmodelaccess.h"
#include "sharedmodels.h"
#include "testwaits.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QSqlQuery>
#include <QTest>

namespace {
int countRows(QSqlDatabase db, const QString &table)
{
    QSqlQuery query(db);
    return query.exec(QStringLiteral("SELECT COUNT(*) FROM %1;").arg(table)) && query.next() ? query.value(0).toInt()
                                                                                             : -1;
}

template <class Access>
bool holdsRows(Access *access, QSqlDatabase db, const char *table)
{
    return access && access->records().size() == countRows(db, QString::fromLatin1(table));
}
} // namespace

QueryProject::QueryProject()
{
    if (!m_fixture.isReady())
        return;
    QSqlQuery query(m_fixture.file().db());
    for (const ProjectSchema::TableEntry &entry : ProjectSchema::tables()) {
        if (!query.exec(ProjectSchema::createTableStatement(*entry.table)))
            return;
    }
    for (const QString &statement : ProjectSchema::viewStatements()) {
        if (!query.exec(statement))
            return;
    }
    m_ready = true;
}

QueryProject::~QueryProject()
{
    if (!m_modelsLoaded)
        return;
    BZXFile *store = BZXFile::instance();
    emit store->fileClosed();
    store->zelbiModelAccess()->setList({});
    if (!QTest::qWaitFor([store] { return store->sourceModelAccess()->records().isEmpty(); }, TestWaits::generousMs))
        qWarning("the source model did not empty after the project closed");
}

bool QueryProject::exec(const QString &sql)
{
    return m_fixture.file().exec(sql);
}

bool QueryProject::loadModels()
{
    BZXFile *store = BZXFile::instance();
    static SharedModels factory;
    store->initModels(factory);
    m_modelsLoaded = true;
    QSqlDatabase db = m_fixture.file().db();
    // An earlier project's rows, or a load of them still running, could pass for this
    // project's when the counts agree: let the loads end and start from empty lists.
    store->waitForProjectWorkers();
    store->sourceModelAccess()->setList({});
    store->questionModelAccess()->setList({});
    store->questionAnswerMainModelAccess()->setList({});
    store->sourceMetadataModelAccess()->setList({});
    store->sourceMetadataValueModelAccess()->setList({});
    store->zelbiModelAccess()->setList(Zelbi::findAll());
    emit store->fileOpened();
    const bool loaded = QTest::qWaitFor([store, db] {
        return holdsRows(store->sourceModelAccess(), db, "tbl_source")
                && holdsRows(store->questionModelAccess(), db, "tbl_question")
                && holdsRows(store->questionAnswerMainModelAccess(), db, "tbl_question_answer")
                && holdsRows(store->sourceMetadataModelAccess(), db, "tbl_source_metadata")
                && holdsRows(store->sourceMetadataValueModelAccess(), db, "tbl_source_metadata_value");
    }, TestWaits::generousMs);
    if (!loaded)
        return false;
    QSqlQuery counts(db);
    if (!counts.exec(QStringLiteral("SELECT zelbiId, COUNT(*) FROM tbl_highlight GROUP BY zelbiId;")))
        return false;
    while (counts.next()) {
        const int zelbiId = counts.value(0).toInt();
        const int count = counts.value(1).toInt();
        if (!QTest::qWaitFor([store, zelbiId, count] {
                return store->zelbiModelAccess()->highlightsCount(zelbiId, -1).toInt() == count;
            }, TestWaits::generousMs))
            return false;
    }
    return true;
}

QString toJson(const QVariant &value)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{QJsonValue::fromVariant(value)}).toJson(QJsonDocument::Compact));
}
