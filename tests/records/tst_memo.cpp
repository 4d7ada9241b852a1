/*
 * Checks the Memo record's field table and gadget properties, its validity rule, copies that share
 * data until detach, ordering and overlap merging, and its finders against a database filled by
 * fillProject. Tests that read through the static finders first install a RecordConnection
 * provider that returns the local TestDatabase, and cleanup clears it again after every test.
 * describe turns a result list into compact text, so a whole query result is compared in one step.
 * The fillProject rows lie before, across, inside and after the window 100..150 of answer 1, plus
 * rows the view should drop.
 */
#include "answerschema.h"
#include "memo.h"
#include "recordwriter.h"
#include "testdatabase.h"

#include <QMetaProperty>
#include <QTest>

#include <algorithm>

namespace {

// Only the ids and the span are set; content and author keep their defaults, which
// contentNeverStoredAsNull writes out.
Memo makeMemo(int start, int length, int sourceId = 1, int questionId = 1)
{
    Memo memo;
    memo.setSourceId(sourceId);
    memo.setQuestionId(questionId);
    memo.setStart(start);
    memo.setLength(length);
    return memo;
}

// "id:start+length" per memo, in list order.
QString describe(const QList<Memo> &memos)
{
    QStringList parts;
    for (const Memo &m : memos)
        parts << QStringLiteral("%1:%2+%3").arg(m.memoId()).arg(m.start()).arg(m.length());
    return parts.join(QLatin1Char(' '));
}

// Memo rows follow the persisted column order checked in fieldTable: memoId, sourceId, questionId,
// content, start, length, author, timestamp. Memo 8 names question 3, which has no answer row,
// memo 9 names source 2, which has no source row, and memo 5 has length 0.
bool fillProject(TestDatabase &db)
{
    return createAnswerSchema(db)
            && db.exec(QStringLiteral(
                    "INSERT INTO tbl_source VALUES (1, 'one', '', '', 0);\n"
                    "INSERT INTO tbl_question_answer VALUES (1, 1, 1, '', 'text of one', 0);\n"
                    "INSERT INTO tbl_question_answer VALUES (2, 2, 1, '', 'second answer', 0);\n"
                    "INSERT INTO tbl_memo VALUES (1, 1, 1, 'across start', 90, 20, 'ann', 100);\n"
                    "INSERT INTO tbl_memo VALUES (2, 1, 1, 'across end', 140, 20, 'ann', 100);\n"
                    "INSERT INTO tbl_memo VALUES (3, 1, 1, 'after', 160, 10, 'ann', 100);\n"
                    "INSERT INTO tbl_memo VALUES (4, 1, 1, 'before', 10, 20, 'ann', 100);\n"
                    "INSERT INTO tbl_memo VALUES (5, 1, 1, 'empty', 120, 0, 'ann', 100);\n"
                    "INSERT INTO tbl_memo VALUES (6, 1, 1, 'inside', 110, 10, 'ann', 100);\n"
                    "INSERT INTO tbl_memo VALUES (7, 1, 2, 'other question', 110, 10, 'ann', 100);\n"
                    "INSERT INTO tbl_memo VALUES (8, 1, 3, 'no answer', 110, 10, 'ann', 100);\n"
                    "INSERT INTO tbl_memo VALUES (9, 2, 1, 'no source', 110, 10, 'ann', 100)"));
}

} // namespace

class TestMemo : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void fieldTable();
    void validityNeedsNoZelbi();
    void copiesShareOneBlockUntilDetach();
    void orderAndOverlapRange();
    void windowQuery_data();
    void windowQuery();
    void finders();
    void contentNeverStoredAsNull();
    void roundTripThroughView();
};

void TestMemo::cleanup()
{
    // The provider lambdas capture a TestDatabase local to one test by reference, so the provider
    // must be cleared before that database is gone.
    RecordConnection::setProvider(nullptr);
}

void TestMemo::fieldTable()
{
    const QStringList columns({"memoId", "sourceId", "questionId", "content", "start", "length", "author",
                               "timestamp"});
    QCOMPARE(Memo::persistedColumnNames(), columns);
    QCOMPARE(Memo::selectableColumnNames(), columns);
    QCOMPARE(Memo::lastField(), 268);
    QCOMPARE(Memo::viewName(), QStringLiteral("v_memo"));
    // The map holds twelve values: the eight columns plus end, y1, y2 and isValid. A field number
    // past lastField, such as 300, yields an invalid QVariant.
    QCOMPARE(Memo().toVariantMap().size(), 12);
    QVERIFY(!Memo().fieldValue(300).isValid());

    QStringList properties;
    const QMetaObject &meta = Memo::staticMetaObject;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
        properties << QString::fromLatin1(meta.property(i).name()) + (meta.property(i).isWritable() ? "" : " ro");
    QCOMPARE(properties, QStringList({"memoId", "sourceId", "questionId", "content", "start", "length", "end ro",
                                      "author", "timestamp", "y1", "y2", "isValid ro"}));
}

void TestMemo::validityNeedsNoZelbi()
{
    Memo memo = makeMemo(0, 3);
    QVERIFY(memo.isValid());
    // end is start plus length, 0 + 3.
    QCOMPARE(memo.end(), 3);
    // A zero length or a zero questionId each makes the memo invalid.
    memo.setLength(0);
    QVERIFY(!memo.isValid());
    memo.setLength(2);
    QVERIFY(memo.isValid());
    memo.setQuestionId(0);
    QVERIFY(!memo.isValid());
}

void TestMemo::copiesShareOneBlockUntilDetach()
{
    Memo a = makeMemo(5, 5);
    a.guid().ensure();
    Memo b(a);
    QVERIFY(b.guid().value().isNull()); // the exchange identity is not copied

    // Until detach the two copies share one data block, so a change through either one is seen by
    // both.
    b.setContent(QStringLiteral("shared"));
    a.setY2(40);
    QCOMPARE(a.content(), QStringLiteral("shared"));
    QCOMPARE(b.y2(), 40);

    // After detach b keeps the values it held at that moment, start 5 and y2 40, and changes no
    // longer cross between the copies.
    b.detach();
    b.setContent(QStringLiteral("own"));
    a.setStart(6);
    QCOMPARE(a.content(), QStringLiteral("shared"));
    QCOMPARE(b.start(), 5);
    QCOMPARE(b.y2(), 40);
}

void TestMemo::orderAndOverlapRange()
{
    const Memo outer = makeMemo(10, 20);
    const Memo inner = makeMemo(10, 5);
    const Memo touching = makeMemo(30, 4);
    // With equal starts the longer memo orders first; otherwise the lower start comes first.
    QVERIFY(outer < inner);
    QVERIFY(!(inner < outer));
    QVERIFY(outer < touching);

    QPair<int, int> range(12, 13);
    // range holds a start and an end. inner overlaps (12,13), so the range grows to outer's span,
    // 10 to 10+20=30.
    QVERIFY(inner.mergeOverlapRange(&range, outer));
    QCOMPARE(range, qMakePair(10, 30));
    // touching starts at 30, exactly where the range ends, which is not an overlap: false is
    // returned and the range is left alone.
    QVERIFY(!outer.mergeOverlapRange(&range, touching));
    QCOMPARE(range, qMakePair(10, 30));
}

void TestMemo::windowQuery_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("expected");

    // Window 100..150 on answer 1: memo 1 (90..110) is clipped to 100..110 and shifted to 0+10,
    // memo 6 (110..120) becomes 10+10, and memo 2 (140..160) is cut at 150, giving 40+10. Memo 3
    // at 160 and memo 4 ending at 30 fall outside.
    QTest::newRow("window 100+50") << 100 << 50 << "1:0+10 6:10+10 2:40+10";
    // With offset 0 nothing shifts. The zero-length memo 5 is absent in both rows, and the results
    // come in start order.
    QTest::newRow("whole answer") << 0 << 500 << "4:10+20 1:90+20 6:110+10 2:140+20 3:160+10";
    // A negative window length yields no memos.
    QTest::newRow("negative window length") << 100 << -5 << "";
}

void TestMemo::windowQuery()
{
    QFETCH(int, offset);
    QFETCH(int, length);
    QFETCH(QString, expected);

    TestDatabase db;
    QVERIFY(fillProject(db));
    RecordConnection::setProvider([&db] { return db.db(); });

    const QList<Memo> found = Memo::findBySourceAndQuestionWithOffset(1, 1, offset, length);
    QCOMPARE(describe(found), expected);
    for (const Memo &memo : found) {
        // After clipping, end stays consistent with the adjusted start and length.
        QCOMPARE(memo.end(), memo.start() + memo.length());
        QVERIFY(!memo.content().isEmpty());
    }
}

void TestMemo::finders()
{
    TestDatabase db;
    QVERIFY(fillProject(db));
    RecordConnection::setProvider([&db] { return db.db(); });

    QList<int> ids;
    // findBySource covers both questions of source 1 and keeps the zero-length memo 5.
    for (const Memo &memo : Memo::findBySource(1))
        ids << memo.memoId();
    // Sorted because the order findBySource returns is not what this check is about.
    std::sort(ids.begin(), ids.end());
    // Memos without their answer (8) or source (9) are left out by the view.
    QCOMPARE(ids, QList<int>({1, 2, 3, 4, 5, 6, 7}));
    QCOMPARE(describe(Memo::findBySourceAndQuestion(1, 2)), QStringLiteral("7:110+10"));
    QCOMPARE(Memo::findAll().size(), 7);

    const Memo found = Memo::findById(6);
    QVERIFY(found.isSaved());
    QCOMPARE(found.content(), QStringLiteral("inside"));
    // Memo 8 is not in the view, so findById gives an invalid record.
    QVERIFY(!Memo::findById(8).isValid());
}

void TestMemo::contentNeverStoredAsNull()
{
    TestDatabase db;
    QVERIFY(createAnswerSchema(db));
    Memo fresh = makeMemo(0, 4);
    fresh.setMemoId(1);
    QVERIFY(writeRecord(fresh, db.db()));
    // A fresh memo's unset content is written as an empty text, while the unset author stays NULL.
    QCOMPARE(db.rows("SELECT content = '' AS empty, author IS NULL AS noAuthor FROM tbl_memo").first(),
             QVariantMap({{"empty", 1}, {"noAuthor", 1}}));

    // A row that holds NULL from elsewhere is written back as an empty text.
    QVERIFY(db.exec("INSERT INTO tbl_source VALUES (1, 'one', '', '', 0);\n"
                    "INSERT INTO tbl_question_answer VALUES (1, 1, 1, '', 'text', 0);\n"
                    "INSERT INTO tbl_memo VALUES (2, 1, 1, NULL, 0, 2, NULL, 0)"));
    // The source and answer rows make both memos visible through the view, hence two results, with
    // the inserted one last.
    QList<Memo> stored = Memo::findAll(db.db());
    QCOMPARE(stored.size(), 2);
    Memo old = stored.last();
    QCOMPARE(old.memoId(), 2);
    QVERIFY(old.content().isNull());
    // Writing the NULL content back stores an empty text.
    QVERIFY(writeRecord(old, db.db()));
    QCOMPARE(db.column("SELECT content = '' FROM tbl_memo WHERE memoId=2"), QVariantList{1});
}

void TestMemo::roundTripThroughView()
{
    TestDatabase db;
    QVERIFY(fillProject(db));
    RecordConnection::setProvider([&db] { return db.db(); });
    // Truncated to whole seconds, so a timestamp stored at second precision still compares at or
    // after it.
    const QDateTime before = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());

    Memo memo = makeMemo(3, 7, 1, 2);
    memo.setMemoId(50);
    memo.setContent(QStringLiteral("a thought"));
    memo.setAuthor(QStringLiteral("cai"));
    memo.setY1(12);
    QVERIFY(writeRecord(memo));

    Memo read = Memo::findById(50);
    QVERIFY(read.isValid());
    QCOMPARE(read.sourceId(), 1);
    QCOMPARE(read.questionId(), 2);
    QCOMPARE(read.content(), QStringLiteral("a thought"));
    QCOMPARE(read.start(), 3);
    QCOMPARE(read.length(), 7);
    QCOMPARE(read.end(), 10);
    QCOMPARE(read.author(), QStringLiteral("cai"));
    // y1 is not among the persisted columns, so the 12 set before saving reads back as 0.
    QCOMPARE(read.y1(), 0);
    // The timestamp comes from the save, not from the record.
    QVERIFY(read.timestamp() >= before);

    read.setContent(QStringLiteral("second thought"));
    // Writing the read record again replaces row 50, and the column query finds a single value.
    QVERIFY(writeRecord(read));
    QCOMPARE(db.column("SELECT content FROM tbl_memo WHERE memoId=50"), QVariantList{"second thought"});
}

QTEST_GUILESS_MAIN(TestMemo)
#include "tst_memo.moc"
