#include "batchoperationmanager.h"
#include "bzxfile.h"
#include "group.h"
#include "idmanager.h"
#include "messagecapture.h"
#include "modelfixture.h"
#include "projectmodelrows.h"
#include "recordconnection.h"
#include "sharedmodelaccess.h"
#include "spanprojectfixture.h"
#include "testwaits.h"
#include "updatemetadatacommand.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <memory>

using namespace ProjectModelRows;

namespace {
const QString keyTable = QStringLiteral("tbl_source_metadata_key");
const QString valueTable = QStringLiteral("tbl_source_metadata_value");
const QString linkTable = QStringLiteral("tbl_source_metadata");
const QStringList metadataTables{keyTable, valueTable, linkTable};

BZXFile *store()
{
    return BZXFile::instance();
}

bool modelsFollowFile()
{
    return keyIds() == fileIds(keyTable) && valueIds() == fileIds(valueTable) && linkIds() == fileIds(linkTable);
}

// A batch reloads the models from a pool thread once it has ended.
bool waitForModels()
{
    return QTest::qWaitFor(modelsFollowFile, TestWaits::generousMs);
}

SourceMetadata link(int metadataId)
{
    return recordByKey(store()->sourceMetadataModelAccess(), metadataId);
}

SourceMetadataValue storedValue(int valueId)
{
    return recordByKey(store()->sourceMetadataValueModelAccess(), valueId);
}

// The rows of a query, as plain lists of their columns' values.
QList<QVariantList> selectRows(const QString &select)
{
    QList<QVariantList> rows;
    QSqlQuery query(RecordConnection::resolve(QSqlDatabase()));
    if (!query.exec(select))
        return {{QStringLiteral("query failed")}};
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < query.record().count(); ++i)
            row.append(query.value(i));
        rows.append(row);
    }
    return rows;
}

// (id, source, key, value) of every link, by id.
QList<QVariantList> linkTriples()
{
    return selectRows(QStringLiteral("SELECT metadataId, sourceId, keyId, valueId FROM tbl_source_metadata "
                                     "ORDER BY metadataId"));
}

// (id, key, value) of every value, by id.
QList<QVariantList> valueRows()
{
    return selectRows(QStringLiteral("SELECT valueId, keyId, value FROM tbl_source_metadata_value ORDER BY valueId"));
}
} // namespace

class TestMetadataCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void addKeyValueAndLinkWithUndoAndRedo();
    void linkingFollowsTheKeysChoiceRule_data();
    void linkingFollowsTheKeysChoiceRule();
    void addingByName_data();
    void addingByName();
    void deletesCascadeAndUndoRestoresEveryLevel_data();
    void deletesCascadeAndUndoRestoresEveryLevel();
    void changesWithUndoAndRedo();
    void editsThatChangeNothingAreDropped_data();
    void editsThatChangeNothingAreDropped();
    void writeFailureRollsTheWholeStepBack();
    void blankNamesAreRefused_data();
    void blankNamesAreRefused();
    void namesAreStoredTrimmed();

private:
    std::unique_ptr<SpanProjectFixture> m_project;
};

// Age (key 1, single choice): 18-25 (value 1), 26-35 (value 2). Topics (key 2, multiple
// choice): work (3), family (4). Source 1 is 18-25 and about work (links 1, 2), source 2
// is 26-35 and about work (links 3, 4); source 3 has no metadata.
void TestMetadataCommands::init()
{
    m_project = std::make_unique<SpanProjectFixture>();
    QVERIFY(m_project->isReady());
    QVERIFY(storeSource(2, QStringLiteral("Interview 2")));
    QVERIFY(storeSource(3, QStringLiteral("Interview 3")));
    QVERIFY(storeKey(1, QStringLiteral("Age"), false));
    QVERIFY(storeKey(2, QStringLiteral("Topics"), true));
    QVERIFY(storeValue(1, 1, QStringLiteral("18-25")));
    QVERIFY(storeValue(2, 1, QStringLiteral("26-35")));
    QVERIFY(storeValue(3, 2, QStringLiteral("work")));
    QVERIFY(storeValue(4, 2, QStringLiteral("family")));
    QVERIFY(storeLink(1, 1, 1, 1));
    QVERIFY(storeLink(2, 1, 2, 3));
    QVERIFY(storeLink(3, 2, 1, 2));
    QVERIFY(storeLink(4, 2, 2, 3));
    m_project->reseedIds();
    load();
    QVERIFY(modelsFollowFile());
}

void TestMetadataCommands::cleanup()
{
    clear();
    m_project.reset();
}

void TestMetadataCommands::addKeyValueAndLinkWithUndoAndRedo()
{
    const QList<QList<QVariantList>> before = fileRows(metadataTables);
    UndoManager *manager = m_project->manager();

    SourceMetadataKey key;
    key.setKey(QStringLiteral("Region"));
    key.setMultipleChoice(true);
    manager->addMetadataKey(key);
    manager->addMetadataValue(SourceMetadataValue(0, 3, QStringLiteral("north")));
    manager->addMetadata(3, 5, 3);
    QCOMPARE(manager->count(), 3);

    QCOMPARE(store()->metadataKey(3).key(), QStringLiteral("Region"));
    QVERIFY(store()->metadataKey(3).multipleChoice());
    QCOMPARE(storedValue(5).value().toString(), QStringLiteral("north"));
    const SourceMetadata added = link(5);
    QCOMPARE(added.sourceId(), 3);
    QCOMPARE(added.keyId(), 3);
    QCOMPARE(added.valueId(), 5);
    QCOMPARE(added.author(), QStringLiteral("Bea"));
    QVERIFY(added.timestamp().isValid());
    QVERIFY(modelsFollowFile());
    const QList<QList<QVariantList>> after = fileRows(metadataTables);

    for (int i = 0; i < 3; ++i)
        manager->undo();
    QCOMPARE(fileRows(metadataTables), before);
    QVERIFY(modelsFollowFile());
    for (int i = 0; i < 3; ++i)
        manager->redo();
    QCOMPARE(fileRows(metadataTables), after);
    QVERIFY(modelsFollowFile());
}

void TestMetadataCommands::linkingFollowsTheKeysChoiceRule_data()
{
    QTest::addColumn<int>("keyId");
    QTest::addColumn<int>("valueId");
    QTest::addColumn<int>("sourceId");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QList<QVariantList>>("linksAfter");

    const QList<QVariantList> stored{{1, 1, 1, 1}, {2, 1, 2, 3}, {3, 2, 1, 2}, {4, 2, 2, 3}};
    QList<QVariantList> moved = stored;
    moved[0] = QVariantList{1, 1, 1, 2};
    QTest::newRow("single choice: the source's value is replaced") << 1 << 2 << 1 << 1 << moved;
    QTest::newRow("single choice: choosing the value it has") << 1 << 1 << 1 << 0 << stored;
    QTest::newRow("single choice: the first value of the key")
            << 1 << 2 << 3 << 1 << (stored + QList<QVariantList>{{5, 3, 1, 2}});
    QTest::newRow("multiple choice: a further value")
            << 2 << 4 << 1 << 1 << (stored + QList<QVariantList>{{5, 1, 2, 4}});
    QTest::newRow("multiple choice: a value the source has") << 2 << 3 << 1 << 0 << stored;
    QTest::newRow("a value of another key") << 2 << 1 << 3 << 0 << stored;
    QTest::newRow("a value that is not there") << 1 << 9 << 3 << 0 << stored;
    // Moving the link there would leave the source pointing at nothing.
    QTest::newRow("single choice: replaced by a missing value") << 1 << 9 << 1 << 0 << stored;
    QTest::newRow("no source") << 2 << 4 << 0 << 0 << stored;
}

void TestMetadataCommands::linkingFollowsTheKeysChoiceRule()
{
    QFETCH(int, keyId);
    QFETCH(int, valueId);
    QFETCH(int, sourceId);
    QFETCH(int, steps);
    QFETCH(QList<QVariantList>, linksAfter);

    const QList<QVariantList> before = linkTriples();
    UndoManager *manager = m_project->manager();
    manager->addMetadata(keyId, valueId, sourceId);

    QCOMPARE(manager->count(), steps);
    QCOMPARE(linkTriples(), linksAfter);
    QVERIFY(modelsFollowFile());
    if (steps == 0)
        return;
    manager->undo();
    QCOMPARE(linkTriples(), before);
    QVERIFY(modelsFollowFile());
    manager->redo();
    QCOMPARE(linkTriples(), linksAfter);
    QVERIFY(modelsFollowFile());
}

void TestMetadataCommands::addingByName_data()
{
    QTest::addColumn<QString>("keyName");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<int>("sourceId");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("batches");
    QTest::addColumn<QList<int>>("keysAfter");
    QTest::addColumn<QList<QVariantList>>("valuesAfter");
    QTest::addColumn<QList<QVariantList>>("linksAfter");

    const QList<QVariantList> values{{1, 1, QStringLiteral("18-25")},
                                     {2, 1, QStringLiteral("26-35")},
                                     {3, 2, QStringLiteral("work")},
                                     {4, 2, QStringLiteral("family")}};
    const QList<QVariantList> links{{1, 1, 1, 1}, {2, 1, 2, 3}, {3, 2, 1, 2}, {4, 2, 2, 3}};

    QTest::newRow("new key, several values: one batch, no link")
            << QStringLiteral("Region")
            << QVariantList{QStringLiteral("north"), QStringLiteral("south"), QStringLiteral("north")} << 0 << 1 << 1
            << QList<int>{1, 2, 3}
            << (values + QList<QVariantList>{{5, 3, QStringLiteral("north")}, {6, 3, QStringLiteral("south")}})
            << links;
    QTest::newRow("new key, one value: linked")
            << QStringLiteral("Region") << QVariantList{QStringLiteral("north")} << 3 << 1 << 0
            << QList<int>{1, 2, 3} << (values + QList<QVariantList>{{5, 3, QStringLiteral("north")}})
            << (links + QList<QVariantList>{{5, 3, 3, 5}});
    QTest::newRow("new key, no source") << QStringLiteral("Region") << QVariantList{QStringLiteral("north")} << 0 << 1
                                        << 0 << QList<int>{1, 2, 3}
                                        << (values + QList<QVariantList>{{5, 3, QStringLiteral("north")}}) << links;
    QList<QVariantList> moved = links;
    moved[0] = QVariantList{1, 1, 1, 5};
    QTest::newRow("single-choice key: the source's link moves to the new value")
            << QStringLiteral("Age") << QVariantList{QStringLiteral("36-45")} << 1 << 1 << 0 << QList<int>{1, 2}
            << (values + QList<QVariantList>{{5, 1, QStringLiteral("36-45")}}) << moved;
    QTest::newRow("single-choice key, source without a value")
            << QStringLiteral("Age") << QVariantList{QStringLiteral("36-45")} << 3 << 1 << 0 << QList<int>{1, 2}
            << (values + QList<QVariantList>{{5, 1, QStringLiteral("36-45")}})
            << (links + QList<QVariantList>{{5, 3, 1, 5}});
    QTest::newRow("multiple-choice key: linked besides")
            << QStringLiteral("Topics") << QVariantList{QStringLiteral("leisure")} << 1 << 1 << 0 << QList<int>{1, 2}
            << (values + QList<QVariantList>{{5, 2, QStringLiteral("leisure")}})
            << (links + QList<QVariantList>{{5, 1, 2, 5}});
    QTest::newRow("existing key, only one value new")
            << QStringLiteral("Topics") << QVariantList{QStringLiteral("work"), QStringLiteral("leisure")} << 0 << 1
            << 0 << QList<int>{1, 2} << (values + QList<QVariantList>{{5, 2, QStringLiteral("leisure")}}) << links;
    QTest::newRow("an existing value by name is dropped")
            << QStringLiteral("Age") << QVariantList{QStringLiteral("18-25")} << 3 << 0 << 0 << QList<int>{1, 2}
            << values << links;
    // Neither could be undone: the models keep no such record.
    QTest::newRow("a key without a name is dropped")
            << QString() << QVariantList{QStringLiteral("north")} << 0 << 0 << 0 << QList<int>{1, 2} << values
            << links;
    QTest::newRow("values without a value are left out")
            << QStringLiteral("Topics") << QVariantList{QVariant(), QStringLiteral("leisure")} << 0 << 1 << 0
            << QList<int>{1, 2} << (values + QList<QVariantList>{{5, 2, QStringLiteral("leisure")}}) << links;
}

void TestMetadataCommands::addingByName()
{
    QFETCH(QString, keyName);
    QFETCH(QVariantList, values);
    QFETCH(int, sourceId);
    QFETCH(int, steps);
    QFETCH(int, batches);
    QFETCH(QList<int>, keysAfter);
    QFETCH(QList<QVariantList>, valuesAfter);
    QFETCH(QList<QVariantList>, linksAfter);

    const QList<QList<QVariantList>> before = fileRows(metadataTables);
    BatchOperationManager *batchManager = store()->operationManager();
    QSignalSpy batchFinished(batchManager, &BatchOperationManager::metadataBatchUpdateFinished);
    UndoManager *manager = m_project->manager();

    if (values.size() == 1) {
        manager->addMetadataKeyAndValue(keyName, values.first(), sourceId);
    } else {
        QCOMPARE(sourceId, 0);
        manager->addMetadataKeyAndValues(keyName, values);
    }

    QCOMPARE(manager->count(), steps);
    QCOMPARE(batchFinished.count(), batches);
    QVERIFY(!batchManager->metadataBatchActive());
    QCOMPARE(fileIds(keyTable), keysAfter);
    QCOMPARE(valueRows(), valuesAfter);
    QCOMPARE(linkTriples(), linksAfter);
    QVERIFY(waitForModels());
    if (steps == 0)
        return;
    const QList<QList<QVariantList>> after = fileRows(metadataTables);

    manager->undo();
    QCOMPARE(fileRows(metadataTables), before);
    QCOMPARE(batchFinished.count(), 2 * batches);
    QVERIFY(!batchManager->metadataBatchActive());
    QVERIFY(waitForModels());
    manager->redo();
    QCOMPARE(fileRows(metadataTables), after);
    QCOMPARE(batchFinished.count(), 3 * batches);
    QVERIFY(waitForModels());
}

void TestMetadataCommands::deletesCascadeAndUndoRestoresEveryLevel_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QList<int>>("keysLeft");
    QTest::addColumn<QList<int>>("valuesLeft");
    QTest::addColumn<QList<int>>("linksLeft");

    QTest::newRow("key") << QStringLiteral("key") << QList<int>{2} << QList<int>{3, 4} << QList<int>{2, 4};
    QTest::newRow("value") << QStringLiteral("value") << QList<int>{1, 2} << QList<int>{1, 2, 4}
                           << QList<int>{1, 3};
    QTest::newRow("link") << QStringLiteral("link") << QList<int>{1, 2} << QList<int>{1, 2, 3, 4}
                          << QList<int>{1, 2, 4};
    QTest::newRow("a key of a source") << QStringLiteral("source key") << QList<int>{1, 2}
                                       << QList<int>{1, 2, 3, 4} << QList<int>{1, 3, 4};
}

void TestMetadataCommands::deletesCascadeAndUndoRestoresEveryLevel()
{
    QFETCH(QString, edit);
    QFETCH(QList<int>, keysLeft);
    QFETCH(QList<int>, valuesLeft);
    QFETCH(QList<int>, linksLeft);

    const QList<QList<QVariantList>> before = fileRows(metadataTables);
    UndoManager *manager = m_project->manager();
    if (edit == QLatin1String("key"))
        manager->deleteMetadataKey(1);
    else if (edit == QLatin1String("value"))
        manager->deleteMetadataValue(3);
    else if (edit == QLatin1String("link"))
        manager->deleteMetadata(3);
    else
        manager->deleteMetadata(2, store()->source(1));

    QCOMPARE(manager->count(), 1);
    QCOMPARE(fileIds(keyTable), keysLeft);
    QCOMPARE(fileIds(valueTable), valuesLeft);
    QCOMPARE(fileIds(linkTable), linksLeft);
    QVERIFY(modelsFollowFile());
    const QList<QList<QVariantList>> after = fileRows(metadataTables);

    manager->undo();
    QCOMPARE(fileRows(metadataTables), before);
    QVERIFY(modelsFollowFile());
    manager->redo();
    QCOMPARE(fileRows(metadataTables), after);
    QVERIFY(modelsFollowFile());
}

void TestMetadataCommands::changesWithUndoAndRedo()
{
    UndoManager *manager = m_project->manager();
    MessageCapture messages;

    SourceMetadataKey key = store()->metadataKey(1);
    key.setKey(QStringLiteral("Age group"));
    key.setMultipleChoice(true);
    manager->updateMetadataKey(key, false);
    QCOMPARE(manager->count(), 1);
    // Built from the stored value: a record that was never read or written would be
    // inserted beside the stored row rather than replace it.
    SourceMetadataValue value = storedValue(2);
    value.setValue(QStringLiteral("26-40"));
    manager->updateMetadataValue(value);
    QCOMPARE(manager->count(), 2);
    QVERIFY(messages.contains(QStringLiteral("sm")));

    QCOMPARE(store()->metadataKey(1).key(), QStringLiteral("Age group"));
    QVERIFY(store()->metadataKey(1).multipleChoice());
    QCOMPARE(storedValue(2).value().toString(), QStringLiteral("26-40"));
    QCOMPARE(SourceMetadataValue::findById(2).value().toString(), QStringLiteral("26-40"));
    const QList<QList<QVariantList>> after = fileRows(metadataTables);

    manager->undo();
    manager->undo();
    QCOMPARE(store()->metadataKey(1).key(), QStringLiteral("Age"));
    QVERIFY(!store()->metadataKey(1).multipleChoice());
    QCOMPARE(SourceMetadataValue::findById(2).value().toString(), QStringLiteral("26-35"));
    QCOMPARE(storedValue(2).value().toString(), QStringLiteral("26-35"));
    manager->redo();
    manager->redo();
    QCOMPARE(fileRows(metadataTables), after);
    QVERIFY(modelsFollowFile());
}

void TestMetadataCommands::editsThatChangeNothingAreDropped_data()
{
    QTest::addColumn<QString>("edit");

    QTest::newRow("deleting an unknown key") << QStringLiteral("delete key");
    QTest::newRow("deleting an unknown value") << QStringLiteral("delete value");
    QTest::newRow("deleting an unknown link") << QStringLiteral("delete link");
    QTest::newRow("removing a key a source has no value of") << QStringLiteral("delete source key");
    QTest::newRow("changing a key to itself") << QStringLiteral("same key");
    QTest::newRow("changing a value to itself") << QStringLiteral("same value");
    QTest::newRow("changing an unknown link") << QStringLiteral("unknown link");
    QTest::newRow("changing a key to no name") << QStringLiteral("blank key");
    // The models keep no such records, so undo could not remove them again.
    QTest::newRow("adding a key without a name") << QStringLiteral("add blank key");
    QTest::newRow("adding a value without a key") << QStringLiteral("add keyless value");
    // Undo would delete what is stored under the id.
    QTest::newRow("adding a key under a stored id") << QStringLiteral("add stored key");
    QTest::newRow("adding a value under a stored id") << QStringLiteral("add stored value");
}

void TestMetadataCommands::editsThatChangeNothingAreDropped()
{
    QFETCH(QString, edit);

    const QList<QList<QVariantList>> before = fileRows(metadataTables);
    UndoManager *manager = m_project->manager();

    if (edit == QLatin1String("delete key")) {
        manager->deleteMetadataKey(9);
    } else if (edit == QLatin1String("delete value")) {
        manager->deleteMetadataValue(9);
    } else if (edit == QLatin1String("delete link")) {
        manager->deleteMetadata(9);
    } else if (edit == QLatin1String("delete source key")) {
        manager->deleteMetadata(1, store()->source(3));
    } else if (edit == QLatin1String("same key")) {
        manager->updateMetadataKey(store()->metadataKey(2));
    } else if (edit == QLatin1String("same value")) {
        manager->updateMetadataValue(storedValue(3));
    } else if (edit == QLatin1String("unknown link")) {
        QVERIFY(!manager->pushCommand(new UpdateMetadataCommand(makeLink(9, 1, 1, 2), store(), nullptr)));
    } else if (edit == QLatin1String("blank key")) {
        SourceMetadataKey key = store()->metadataKey(1);
        key.setKey(QString());
        manager->updateMetadataKey(key);
    } else if (edit == QLatin1String("add blank key")) {
        manager->addMetadataKey(SourceMetadataKey());
    } else if (edit == QLatin1String("add keyless value")) {
        manager->addMetadataValue(SourceMetadataValue(0, 0, QStringLiteral("orphan")));
    } else if (edit == QLatin1String("add stored key")) {
        manager->addMetadataKey(makeKey(2, QStringLiteral("Impostor")));
    } else {
        manager->addMetadataValue(SourceMetadataValue(3, 2, QStringLiteral("impostor")));
    }

    QCOMPARE(fileRows(metadataTables), before);
    QCOMPARE(manager->count(), 0);
    QVERIFY(modelsFollowFile());
}

void TestMetadataCommands::writeFailureRollsTheWholeStepBack()
{
    QVERIFY(SpanProjectFixture::exec(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE DELETE ON tbl_source_metadata WHEN old.metadataId = 3 "
            "BEGIN SELECT RAISE(ABORT, 'read-only'); END")));
    const QList<QList<QVariantList>> before = fileRows(metadataTables);
    UndoManager *manager = m_project->manager();

    MessageCapture messages;
    manager->deleteMetadataKey(1);

    QCOMPARE(fileRows(metadataTables), before);
    QVERIFY(modelsFollowFile());
    QCOMPARE(manager->count(), 0);
    QVERIFY(messages.contains(QStringLiteral("rolled back")));
}

void TestMetadataCommands::blankNamesAreRefused_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("name");

    const QStringList edits{QStringLiteral("add key"),         QStringLiteral("rename key"),
                            QStringLiteral("add value"),       QStringLiteral("change value"),
                            QStringLiteral("add key by name"), QStringLiteral("add value by name"),
                            QStringLiteral("add group"),       QStringLiteral("rename group"),
                            QStringLiteral("add question"),    QStringLiteral("change question")};
    const QStringList names{QString(), QStringLiteral("   "), QStringLiteral(" \t ")};
    for (const QString &edit : edits) {
        for (const QString &name : names)
            QTest::addRow("%s '%s'", qPrintable(edit), qPrintable(name)) << edit << name;
    }
}

void TestMetadataCommands::blankNamesAreRefused()
{
    QFETCH(QString, edit);
    QFETCH(QString, name);
    Group people = makeGroup(1, QStringLiteral("People"));
    QVERIFY(BZXFile::saveModel(people, QSqlDatabase()));
    QVERIFY(storeQuestion(1, QStringLiteral("Why?"), 1));
    m_project->reseedIds();
    load();
    store()->groupModelAccess()->setList(Group::findAll());
    const QStringList tables = metadataTables + QStringList{QStringLiteral("tbl_level"), QStringLiteral("tbl_question")};
    const QList<QList<QVariantList>> before = fileRows(tables);
    UndoManager *manager = m_project->manager();

    if (edit == QLatin1String("add key")) {
        SourceMetadataKey key;
        key.setKey(name);
        manager->addMetadataKey(key);
    } else if (edit == QLatin1String("rename key")) {
        SourceMetadataKey key = store()->metadataKey(1);
        key.setKey(name);
        manager->updateMetadataKey(key);
    } else if (edit == QLatin1String("add value")) {
        manager->addMetadataValue(SourceMetadataValue(0, 1, name));
    } else if (edit == QLatin1String("change value")) {
        SourceMetadataValue value = storedValue(1);
        value.setValue(name);
        manager->updateMetadataValue(value);
    } else if (edit == QLatin1String("add key by name")) {
        manager->addMetadataKeyAndValue(name, QStringLiteral("north"), 3);
    } else if (edit == QLatin1String("add value by name")) {
        manager->addMetadataKeyAndValue(QStringLiteral("Age"), name, 3);
    } else if (edit == QLatin1String("add group")) {
        manager->addGroup(0, name);
    } else if (edit == QLatin1String("rename group")) {
        manager->addGroup(1, name);
    } else if (edit == QLatin1String("add question")) {
        Question question;
        question.setQuestion(name);
        manager->addQuestion(question, false);
    } else {
        Question question = store()->question(1);
        QVERIFY(question.isValid());
        question.setQuestion(name);
        manager->updateQuestion(question);
    }

    QCOMPARE(manager->count(), 0);
    QCOMPARE(fileRows(tables), before);
    store()->groupModelAccess()->setList({});
}

void TestMetadataCommands::namesAreStoredTrimmed()
{
    UndoManager *manager = m_project->manager();
    SourceMetadataKey key;
    key.setKey(QStringLiteral("  Region\t"));
    manager->addMetadataKey(key);
    manager->addMetadataValue(SourceMetadataValue(0, 3, QStringLiteral(" north ")));
    // The same name with blanks around it is the stored key, so only the value is new.
    manager->addMetadataKeyAndValue(QStringLiteral(" Age "), QStringLiteral(" 36-45 "), 3);
    QCOMPARE(manager->count(), 3);
    QCOMPARE(selectRows(QStringLiteral("SELECT key FROM tbl_source_metadata_key ORDER BY keyId")),
             (QList<QVariantList>{{QStringLiteral("Age")}, {QStringLiteral("Topics")}, {QStringLiteral("Region")}}));
    QCOMPARE(selectRows(QStringLiteral("SELECT keyId, value FROM tbl_source_metadata_value WHERE valueId > 4"
                                       " ORDER BY valueId")),
             (QList<QVariantList>{{3, QStringLiteral("north")}, {1, QStringLiteral("36-45")}}));
}

QTEST_GUILESS_MAIN(TestMetadataCommands)
#include "tst_metadatacommands.moc"
