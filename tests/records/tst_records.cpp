#include "group.h"
#include "messagecapture.h"
#include "preference.h"
#include "question.h"
#include "recordwriter.h"
#include "source.h"
#include "sourcemetadata.h"
#include "sourcemetadatakey.h"
#include "sourcemetadatavalue.h"
#include "testdatabase.h"
#include "zelbigroup.h"
#include "zelbishortcutkey.h"

#include <QJsonObject>
#include <QMetaProperty>
#include <QTest>

#include <functional>

namespace {

// What a test needs to know of one record read back from the file.
struct ReadBack
{
    QVariant id;
    QVariantMap map;
    bool saved = false;
    bool validFlag = false;
};

// One record of any type, so that the cases of every type fit in one data table.
struct RecordCase
{
    const RecordTable *table = nullptr;
    QVariantMap variantMap;
    QJsonObject json;
    QStringList propertyMismatches;
    std::function<bool(QSqlDatabase)> save;
    std::function<QList<ReadBack>(QSqlDatabase)> readBack;
};

// Field numbers whose gadget property is missing, or reads otherwise than fieldValue.
template <class R>
QStringList propertyMismatches(const R &record)
{
    QStringList mismatches;
    const FieldInfoMap &fields = R::fieldInfos();
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        const int index = R::staticMetaObject.indexOfProperty(it->propertyName.toUtf8().constData());
        if (index < 0 || R::staticMetaObject.property(index).readOnGadget(&record) != record.fieldValue(it.key()))
            mismatches << it->propertyName;
    }
    return mismatches;
}

template <class R, class Finder>
RecordCase makeCase(R record, Finder find)
{
    RecordCase c;
    c.table = &R::table();
    c.variantMap = record.toVariantMap();
    c.json = record.toJson().toObject();
    c.propertyMismatches = propertyMismatches(record);
    c.save = [record](QSqlDatabase db) mutable { return writeRecord(record, db); };
    c.readBack = [find](QSqlDatabase db) {
        QList<ReadBack> result;
        const QList<R> found = find(db);
        for (const R &r : found)
            result.append({QVariant::fromValue(r.id()), r.toVariantMap(), r.isSaved(), r.validFlag()});
        return result;
    };
    return c;
}

template <class R>
RecordCase makeCase(const R &record)
{
    return makeCase(record, [](QSqlDatabase db) { return R::findAll(db); });
}

RecordCase preferenceCase(const Preference &preference)
{
    const QString key = preference.key();
    return makeCase(preference, [key](QSqlDatabase db) { return QList<Preference>{Preference::findById(key, db)}; });
}

SourceMetadataKey metadataKey(int keyId, bool multipleChoice, bool sortValuesAlphabetically, const QString &key)
{
    SourceMetadataKey record;
    record.setKeyId(keyId);
    record.setMultipleChoice(multipleChoice);
    record.setSortValuesAlphabetically(sortValuesAlphabetically);
    record.setKey(key);
    return record;
}

Source source(int sourceId, const QString &title, const QString &icon, const QString &author, const QDateTime &timestamp)
{
    Source record;
    record.setSourceId(sourceId);
    record.setTitle(title);
    record.setIcon(icon);
    record.setAuthor(author);
    record.setTimestamp(timestamp);
    return record;
}

Question question(int questionId, const QString &text, int order)
{
    Question record;
    record.setQuestionId(questionId);
    record.setQuestion(text);
    record.setQuestionOrder(order);
    return record;
}

Group group(int groupId, const QString &title, bool visible)
{
    Group record;
    record.setGroupId(groupId);
    record.setTitle(title);
    record.setVisible(visible);
    return record;
}

ZelbiGroup membership(int id, int groupId, int zelbiId)
{
    ZelbiGroup record;
    record.setId(id);
    record.setGroupId(groupId);
    record.setZelbiId(zelbiId);
    return record;
}

ZelbiShortcutKey shortcut(const QString &key, int zelbiId)
{
    ZelbiShortcutKey record;
    record.setShortcutKey(key);
    record.setZelbiId(zelbiId);
    return record;
}

// Stands for "the moment of saving" in expected values.
const QString now = QStringLiteral("@now");
const QDateTime lastYear = QDateTime::currentDateTime().addYears(-1);

bool isNow(const QVariant &expected)
{
    return expected.userType() == QMetaType::QString && expected.toString() == now;
}

bool sameVariant(const QVariant &actual, const QVariant &expected)
{
    return actual.userType() == expected.userType() && actual == expected;
}

} // namespace

Q_DECLARE_METATYPE(RecordCase)

class TestRecords : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void findAllKeepsValidRowsInKeyOrder_data();
    void findAllKeepsValidRowsInKeyOrder();
    void missingColumnIsLoggedAndRestIsRead_data();
    void missingColumnIsLoggedAndRestIsRead();
    void emptyRecords_data();
    void emptyRecords();
    void findByIdReadsOnTheThreadsConnection();
    void guidStaysWithItsRecord();
    void groupsAndMembershipsAnnounceTheirDestruction();
    void groupVisibilityIsNotCompared();
};

void TestRecords::roundTrip_data()
{
    QTest::addColumn<RecordCase>("record");
    // Column -> the stored value as SQLite's quote() renders it, so text '1' and integer 1 differ.
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<QVariantMap>("readBack");

    QTest::newRow("Source") << makeCase(source(3, "Interview 1", "doc", "ann", lastYear))
                            << QVariantMap{{"sourceId", "3"}, {"title", "'Interview 1'"}, {"icon", "'doc'"},
                                           {"author", "'ann'"}, {"timestamp", now}}
                            << QVariantMap{{"sourceId", 3}, {"title", "Interview 1"}, {"icon", "doc"},
                                           {"author", "ann"}, {"timestamp", now}};
    QTest::newRow("Question") << makeCase(question(2, "Why?", 4))
                              << QVariantMap{{"questionId", "2"}, {"question", "'Why?'"}, {"questionOrder", "4"}}
                              << QVariantMap{{"questionId", 2}, {"question", "Why?"}, {"questionOrder", 4}};
    QTest::newRow("SourceMetadataKey switches as 1 and 0")
            << makeCase(metadataKey(6, true, false, "Age"))
            << QVariantMap{{"keyId", "6"}, {"multipleChoice", "1"}, {"sortValuesAlphabetically", "0"}, {"key", "'Age'"}}
            << QVariantMap{{"keyId", 6}, {"multipleChoice", true}, {"sortValuesAlphabetically", false}, {"key", "Age"}};
    QTest::newRow("SourceMetadataValue text")
            << makeCase(SourceMetadataValue(8, 6, QStringLiteral("young")))
            << QVariantMap{{"valueId", "8"}, {"keyId", "6"}, {"value", "'young'"}}
            << QVariantMap{{"valueId", 8}, {"keyId", 6}, {"value", "young"}};
    QTest::newRow("SourceMetadataValue number reads back as text")
            << makeCase(SourceMetadataValue(9, 6, 7))
            << QVariantMap{{"valueId", "9"}, {"keyId", "6"}, {"value", "'7'"}}
            << QVariantMap{{"valueId", 9}, {"keyId", 6}, {"value", "7"}};
    QTest::newRow("SourceMetadata")
            << makeCase(SourceMetadata(11, 3, 6, 8, "ann", lastYear))
            << QVariantMap{{"metadataId", "11"}, {"sourceId", "3"}, {"keyId", "6"}, {"valueId", "8"},
                           {"author", "'ann'"}, {"timestamp", now}}
            << QVariantMap{{"metadataId", 11}, {"sourceId", 3}, {"keyId", 6}, {"valueId", 8}, {"author", "ann"},
                           {"timestamp", now}};
    QTest::newRow("Group ticked, stored and read back unticked")
            << makeCase(group(4, "Family", true))
            << QVariantMap{{"level", "4"}, {"levelDescription", "'Family'"}}
            << QVariantMap{{"level", 4}, {"levelDescription", "Family"}, {"visible", false}};
    QTest::newRow("ZelbiGroup") << makeCase(membership(12, 4, 7))
                                << QVariantMap{{"id", "12"}, {"level", "4"}, {"zelbiId", "7"}}
                                << QVariantMap{{"id", 12}, {"level", 4}, {"zelbiId", 7}};
    QTest::newRow("Preference text") << preferenceCase(Preference("SourcesList.CurrentIds", "[1,2]"))
                                     << QVariantMap{{"key", "'SourcesList.CurrentIds'"}, {"value", "'[1,2]'"}}
                                     << QVariantMap{{"key", "SourcesList.CurrentIds"}, {"value", "[1,2]"}};
    QTest::newRow("Preference true as text 1") << preferenceCase(Preference("___db_open_lock", true))
                                               << QVariantMap{{"key", "'___db_open_lock'"}, {"value", "'1'"}}
                                               << QVariantMap{{"key", "___db_open_lock"}, {"value", "1"}};
    QTest::newRow("ZelbiShortcutKey") << makeCase(shortcut("A", 7))
                                      << QVariantMap{{"shortcutKey", "'A'"}, {"zelbiId", "7"}}
                                      << QVariantMap{{"shortcutKey", "A"}, {"zelbiId", 7}};
}

void TestRecords::roundTrip()
{
    QFETCH(RecordCase, record);
    QFETCH(QVariantMap, stored);
    QFETCH(QVariantMap, readBack);

    QCOMPARE(record.variantMap.keys(), readBack.keys());
    QCOMPARE(record.json.keys(), readBack.keys());
    QCOMPARE(record.propertyMismatches, QStringList());

    TestDatabase db;
    QVERIFY(db.createTable(*record.table));
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    QVERIFY(record.save(db.db()));
    const qint64 after = QDateTime::currentSecsSinceEpoch();

    const QString table = record.table->tableName();
    const QVariantList columns = db.column(QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(table));
    QStringList quoted;
    for (const QVariant &column : columns)
        quoted << QStringLiteral("quote(%1) AS %1").arg(column.toString());
    const QList<QVariantMap> rows = db.rows(QStringLiteral("SELECT %1 FROM %2").arg(quoted.join(", "), table));
    QCOMPARE(rows.size(), 1);
    const QVariantMap row = rows.first();
    QCOMPARE(row.keys(), stored.keys());
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        if (isNow(*it)) {
            const qint64 seconds = row.value(it.key()).toLongLong();
            QVERIFY2(seconds >= before && seconds <= after, qPrintable(it.key()));
        } else {
            QCOMPARE(row.value(it.key()).toString(), it->toString());
        }
    }

    const QList<ReadBack> found = record.readBack(db.db());
    QCOMPARE(found.size(), 1);
    QVERIFY(found.first().saved);
    QVERIFY(found.first().validFlag);
    const QVariantMap map = found.first().map;
    QCOMPARE(map.keys(), readBack.keys());
    for (auto it = readBack.cbegin(); it != readBack.cend(); ++it) {
        const QVariant actual = map.value(it.key());
        if (isNow(*it)) {
            QCOMPARE(actual.userType(), int(QMetaType::QDateTime));
            QVERIFY(actual.toDateTime().toSecsSinceEpoch() >= before);
            QVERIFY(actual.toDateTime().toSecsSinceEpoch() <= after);
        } else {
            QVERIFY2(sameVariant(actual, *it),
                     qPrintable(QStringLiteral("%1: %2 (%3)").arg(it.key(), actual.toString(), actual.typeName())));
        }
    }
}

void TestRecords::findAllKeepsValidRowsInKeyOrder_data()
{
    QTest::addColumn<RecordCase>("record");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QVariantList>("expectedIds");

    QTest::newRow("Source needs a positive id")
            << makeCase(Source()) << "INSERT INTO tbl_source VALUES (2, 'b', '', '', 0), (0, 'z', '', '', 0), "
                                     "(-1, 'n', '', '', 0), (1, 'a', '', '', NULL)"
            << QVariantList{1, 2};
    QTest::newRow("Question is valid by the read alone")
            << makeCase(Question()) << "INSERT INTO tbl_question VALUES (2, 'b', 1), (0, 'z', 2), (-3, NULL, NULL)"
            << QVariantList{-3, 0, 2};
    QTest::newRow("SourceMetadataKey needs its text")
            << makeCase(SourceMetadataKey())
            << "INSERT INTO tbl_source_metadata_key VALUES (1, 0, 0, 'Age'), (2, 1, 1, ''), (-1, 0, 0, 'Town')"
            << QVariantList{-1, 1};
    QTest::newRow("SourceMetadataValue needs a key")
            << makeCase(SourceMetadataValue())
            << "INSERT INTO tbl_source_metadata_value VALUES (4, 5, ''), (2, 0, 'y'), (1, 5, 'x')"
            << QVariantList{1, 4};
    QTest::newRow("SourceMetadata needs source, key and value")
            << makeCase(SourceMetadata())
            << "INSERT INTO tbl_source_metadata VALUES (1, 1, 1, 1, 'a', 0), (2, 0, 1, 1, 'a', 0), "
               "(3, 1, 0, 1, 'a', 0), (4, 1, 1, 0, 'a', 0), (-1, 2, 2, 2, 'a', 0)"
            << QVariantList{-1, 1};
    QTest::newRow("Group needs title and positive id")
            << makeCase(Group()) << "INSERT INTO tbl_level VALUES (3, 'C'), (2, ''), (0, 'Zero'), (1, 'A')"
            << QVariantList{1, 3};
    QTest::newRow("ZelbiGroup needs group and zelbi")
            << makeCase(ZelbiGroup())
            << "INSERT INTO tbl_level_zelbi VALUES (4, 2, 3), (2, 0, 1), (3, 1, 0), (-1, 1, 1)"
            << QVariantList{-1, 4};
    QTest::newRow("ZelbiShortcutKey by key text, needs key and zelbi")
            << makeCase(ZelbiShortcutKey())
            << "INSERT INTO tbl_zelbi_shortcut_key VALUES ('Z', 1), ('A', 2), ('9', 3), ('1', 4), ('', 5), ('B', 0), "
               "('C', -1)"
            << QVariantList{"1", "9", "A", "Z"};
}

void TestRecords::findAllKeepsValidRowsInKeyOrder()
{
    QFETCH(RecordCase, record);
    QFETCH(QString, rows);
    QFETCH(QVariantList, expectedIds);

    TestDatabase db;
    QVERIFY(db.createTable(*record.table));
    QVERIFY(db.exec(rows));
    QVariantList ids;
    for (const ReadBack &found : record.readBack(db.db()))
        ids << found.id;
    QCOMPARE(ids, expectedIds);
}

void TestRecords::missingColumnIsLoggedAndRestIsRead_data()
{
    QTest::addColumn<RecordCase>("record");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantMap>("expected");
    QTest::addColumn<QString>("message");

    QTest::newRow("key without its switch, still listed by its text")
            << makeCase(SourceMetadataKey())
            << "CREATE TABLE tbl_source_metadata_key (keyId INTEGER PRIMARY KEY, sortValuesAlphabetically INTEGER, "
               "key TEXT);\nINSERT INTO tbl_source_metadata_key VALUES (2, 1, 'Age')"
            << QVariantMap{{"keyId", 2}, {"multipleChoice", false}, {"sortValuesAlphabetically", true}, {"key", "Age"}}
            << "Query Find All SourceMetadataKey(s) did not have the following field: \"multipleChoice\"";
    QTest::newRow("value without its text, dropped")
            << makeCase(SourceMetadataValue())
            << "CREATE TABLE tbl_source_metadata_value (valueId INTEGER PRIMARY KEY, keyId INTEGER);\n"
               "INSERT INTO tbl_source_metadata_value VALUES (3, 4)"
            << QVariantMap()
            << "Cannot get field  \"value\"  value as QVariant; query id: Find All SourceMetadataValue(s)";
    QTest::newRow("link without its time reads the epoch")
            << makeCase(SourceMetadata())
            << "CREATE TABLE tbl_source_metadata (metadataId INTEGER PRIMARY KEY, sourceId INTEGER, keyId INTEGER, "
               "valueId INTEGER, author TEXT);\nINSERT INTO tbl_source_metadata VALUES (1, 2, 3, 4, 'ann')"
            << QVariantMap{{"metadataId", 1}, {"sourceId", 2}, {"keyId", 3}, {"valueId", 4}, {"author", "ann"},
                           {"timestamp", QDateTime::fromMSecsSinceEpoch(0)}}
            << "Query Find All SourceMetadata(s) did not have the following field: \"timestamp\"";
    QTest::newRow("membership under the old group column only")
            << makeCase(ZelbiGroup())
            << "CREATE TABLE tbl_level_zelbi (id INTEGER PRIMARY KEY, groupId INTEGER, zelbiId INTEGER);\n"
               "INSERT INTO tbl_level_zelbi VALUES (1, 2, 3)"
            << QVariantMap()
            << "Query Find All ZelbiGroup(s) did not have the following field: \"level\"";
}

void TestRecords::missingColumnIsLoggedAndRestIsRead()
{
    QFETCH(RecordCase, record);
    QFETCH(QString, sql);
    QFETCH(QVariantMap, expected);
    QFETCH(QString, message);

    TestDatabase db;
    QVERIFY(db.exec(sql));
    MessageCapture capture;
    const QList<ReadBack> found = record.readBack(db.db());
    QCOMPARE(capture.messages("fieldExtractor"), QStringList{message});
    if (expected.isEmpty()) {
        QVERIFY(found.isEmpty());
        return;
    }
    QCOMPARE(found.size(), 1);
    QVERIFY(!found.first().validFlag);
    QCOMPARE(found.first().map, expected);
}

void TestRecords::emptyRecords_data()
{
    QTest::addColumn<QVariantMap>("map");
    QTest::addColumn<QVariantMap>("expected");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("copyValid");
    QTest::addColumn<bool>("expectedCopyValid");

    const auto add = [](const char *name, const auto &empty, const QVariantMap &expected, bool expectedCopyValid) {
        const auto copy = empty;
        QTest::newRow(name) << empty.toVariantMap() << expected << empty.isValid() << empty.isSaved()
                            << copy.isValid() << expectedCopyValid;
    };
    add("Source", emptyRecord<Source>(),
        {{"sourceId", -1}, {"title", ""}, {"icon", ""}, {"author", ""}, {"timestamp", QDateTime()}}, false);
    // Only the flag decides, and every copy is flagged valid.
    add("Question", emptyRecord<Question>(), {{"questionId", -1}, {"question", ""}, {"questionOrder", 0}}, true);
    add("SourceMetadataKey", emptyRecord<SourceMetadataKey>(),
        {{"keyId", -1}, {"multipleChoice", false}, {"sortValuesAlphabetically", false}, {"key", ""}}, false);
    add("SourceMetadataValue", emptyRecord<SourceMetadataValue>(), {{"valueId", -1}, {"keyId", -1}, {"value", {}}},
        false);
    add("SourceMetadata", emptyRecord<SourceMetadata>(),
        {{"metadataId", -1}, {"sourceId", -1}, {"keyId", -1}, {"valueId", -1}, {"author", ""}, {"timestamp", QDateTime()}},
        false);
    add("Group", emptyRecord<Group>(), {{"level", -1}, {"levelDescription", ""}, {"visible", false}}, false);
    add("ZelbiGroup", emptyRecord<ZelbiGroup>(), {{"id", -1}, {"level", -1}, {"zelbiId", -1}}, false);
    add("ZelbiShortcutKey", emptyRecord<ZelbiShortcutKey>(), {{"shortcutKey", ""}, {"zelbiId", -1}}, false);
}

void TestRecords::emptyRecords()
{
    QFETCH(QVariantMap, map);
    QFETCH(QVariantMap, expected);
    QFETCH(bool, valid);
    QFETCH(bool, saved);
    QFETCH(bool, copyValid);
    QFETCH(bool, expectedCopyValid);

    QCOMPARE(map, expected);
    QVERIFY(!valid);
    QVERIFY(!saved);
    QCOMPARE(copyValid, expectedCopyValid);
}

void TestRecords::findByIdReadsOnTheThreadsConnection()
{
    TestDatabase db;
    QVERIFY(db.createTable(Source::table()));
    QVERIFY(db.createTable(SourceMetadataValue::table()));
    QVERIFY(db.exec("INSERT INTO tbl_source VALUES (5, 'five', 'doc', 'ann', 0);\n"
                    "INSERT INTO tbl_source_metadata_value VALUES (7, 2, 'old')"));
    RecordConnection::setProvider([&db] { return db.db(); });

    const Source five = Source::findById(5);
    QVERIFY(five.isSaved());
    QVERIFY(five.isValid());
    QCOMPARE(five.title(), QStringLiteral("five"));
    const Source absent = Source::findById(6);
    QVERIFY(!absent.isSaved());
    QVERIFY(!absent.isValid());
    QCOMPARE(absent.sourceId(), -1);

    // Found means saved, so saving it again replaces the row instead of failing on the key.
    SourceMetadataValue value = SourceMetadataValue::findById(7);
    QVERIFY(value.isSaved());
    QCOMPARE(value.value(), QVariant("old"));
    value.setValue("new");
    QVERIFY(writeRecord(value));
    QCOMPARE(db.column("SELECT value FROM tbl_source_metadata_value"), QVariantList{"new"});
    const SourceMetadataValue none = SourceMetadataValue::findById(8);
    QCOMPARE(none.valueId(), -1);
    QVERIFY(!none.isSaved());
    QVERIFY(!none.isValid());
    RecordConnection::setProvider(nullptr);
}

namespace {
template <class R>
void checkGuidStaysWithItsRecord()
{
    R record;
    const QUuid uuid = record.guid().ensure();
    QCOMPARE(record.guid().ensure(), uuid);
    QVERIFY(R(record).guid().value().isNull());
    R target;
    const QUuid own = target.guid().ensure();
    target = record;
    QCOMPARE(target.guid().value(), own);
    QVERIFY(!record.toVariantMap().values().contains(QVariant(uuid)));
}
} // namespace

void TestRecords::guidStaysWithItsRecord()
{
    checkGuidStaysWithItsRecord<Source>();
    checkGuidStaysWithItsRecord<SourceMetadataKey>();
    checkGuidStaysWithItsRecord<SourceMetadata>();
}

void TestRecords::groupsAndMembershipsAnnounceTheirDestruction()
{
    const Group family = group(4, "Family", false);
    const ZelbiGroup link = membership(9, 4, 2);
    MessageCapture capture;
    { const Group copy(family); }
    { const ZelbiGroup copy(link); }
    const QStringList lines = capture.messages("default");
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].contains("Group::~Group():") && lines[0].endsWith(" id 4"), qPrintable(lines[0]));
    QVERIFY2(lines[1].contains("ZelbiGroup::~ZelbiGroup():") && lines[1].endsWith(" id 9"), qPrintable(lines[1]));
}

void TestRecords::groupVisibilityIsNotCompared()
{
    Group ticked = group(4, "Family", true);
    const Group unticked = group(4, "Family", false);
    QVERIFY(ticked.equals(unticked));
    ticked.setTitle("Friends");
    QVERIFY(!ticked.equals(unticked));
    QCOMPARE(unticked.title(), QStringLiteral("Family"));
}

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
