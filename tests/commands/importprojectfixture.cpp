#include "importprojectfixture.h"

#include "bzxfile.h"
#include "filemanipulationcommand.h"
#include "idmanager.h"
#include "projectmodelrows.h"
#include "recordconnection.h"
#include "recordmetatypes.h"
#include "sharedmodelaccess.h"
#include "sharedmodels.h"
#include "spanprojectfixture.h"
#include "zelbi.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QThreadPool>


ImportProjectFixture::ImportProjectFixture(bool singleQuestion, const QString &password)
{
    registerRecordMetaTypes();
    static SharedModels factory;
    store()->initModels(factory);
    m_ready = m_dir.isValid() && store()->openFile(m_dir.filePath(QStringLiteral("project.bzx")), true, password,
                                                    singleQuestion);
    store()->waitForProjectTasks();
    // The models load on their own after an open; a load still under way when a test
    // writes would put back the rows it read before.
    for (int round = 0; round < 3; ++round) {
        store()->threadPool()->waitForDone();
        QTest::qWait(20);
    }
    ProjectModelRows::load();
    FileManipulationCommand::setCurrentAuthor(QStringLiteral("Ida"));
    m_manager = std::make_unique<ReachableUndoManager>(store());
}

ImportProjectFixture::~ImportProjectFixture()
{
    m_manager.reset();
    store()->close();
    store()->waitForProjectTasks();
    ProjectModelRows::clear();
    FileManipulationCommand::setCurrentAuthor(QString());
}

BZXFile *ImportProjectFixture::store()
{
    return BZXFile::instance();
}

QString ImportProjectFixture::write(const QString &name, const QByteArray &bytes) const
{
    const QString filePath = path(name);
    QFile file(filePath);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(bytes);
    return filePath;
}

bool ImportProjectFixture::setQuestions(const QStringList &texts)
{
    QSqlQuery query(RecordConnection::resolve(QSqlDatabase()));
    if (!query.exec(QStringLiteral("DELETE FROM tbl_question")))
        return false;
    for (int i = 0; i < texts.size(); ++i) {
        if (!ProjectModelRows::storeQuestion(i + 1, texts.at(i), i + 1))
            return false;
    }
    IdManager::instance().reload(true);
    ProjectModelRows::load();
    return true;
}

QList<QVariantList> ImportProjectFixture::rows(const QString &sql)
{
    QList<QVariantList> result;
    QSqlQuery query(RecordConnection::resolve(QSqlDatabase()));
    if (!query.exec(sql))
        return {{QStringLiteral("query failed: ") + sql}};
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < query.record().count(); ++i)
            row.append(query.value(i));
        result.append(row);
    }
    return result;
}

QStringList ImportProjectFixture::questionTexts()
{
    QStringList texts;
    for (const QVariantList &row : rows(QStringLiteral("SELECT question FROM tbl_question ORDER BY questionOrder")))
        texts.append(row.value(0).toString());
    return texts;
}

QList<int> ImportProjectFixture::questionOrders()
{
    QList<int> orders;
    for (const QVariantList &row : rows(QStringLiteral("SELECT questionOrder FROM tbl_question ORDER BY questionOrder")))
        orders.append(row.value(0).toInt());
    return orders;
}

QStringList ImportProjectFixture::sourceTitles()
{
    QStringList titles;
    for (const QVariantList &row : rows(QStringLiteral("SELECT title FROM tbl_source ORDER BY sourceId")))
        titles.append(row.value(0).toString());
    return titles;
}

QStringList ImportProjectFixture::answersOfSource(const QString &title)
{
    QStringList answers;
    const QString sql = QStringLiteral(
            "SELECT a.answer FROM tbl_question_answer a JOIN tbl_source s ON s.sourceId = a.sourceId "
            "JOIN tbl_question q ON q.questionId = a.questionId WHERE s.title = '%1' ORDER BY q.questionOrder, "
            "q.questionId")
                                .arg(title);
    for (const QVariantList &row : rows(sql))
        answers.append(row.value(0).toString());
    return answers;
}

int ImportProjectFixture::count(const QString &table)
{
    return rows(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).value(0).value(0).toInt();
}

bool ImportProjectFixture::addLongSource(int codings)
{
    if (!ProjectModelRows::storeSource(1, QStringLiteral("Long")) || !ProjectModelRows::storeAnswer(1, 1, 1, QStringLiteral("text")))
        return false;
    Zelbi zelbi;
    zelbi.setZelbiId(1);
    zelbi.setParentZelbiId(-1);
    zelbi.setTitle(QStringLiteral("Theme"));
    if (!BZXFile::saveModel(zelbi, QSqlDatabase()))
        return false;
    QSqlDatabase db = RecordConnection::resolve(QSqlDatabase());
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("BEGIN")))
        return false;
    for (int i = 1; i <= codings; ++i) {
        if (!SpanProjectFixture::store(SpanProjectFixture::highlight({1, i % 4, i % 4 + 1}, i)))
            return false;
    }
    if (!query.exec(QStringLiteral("COMMIT")))
        return false;
    ProjectModelRows::load();
    store()->zelbiModelAccess()->setList(Zelbi::findAll());
    IdManager::instance().reload(true);
    return true;
}
