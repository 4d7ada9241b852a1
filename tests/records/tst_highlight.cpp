/*
 * Tests highlight records: their field and property tables, copies that share one data block until
 * detach, validity driven by length and zelbi, copies clipped to a window of the answer, and range
 * comparisons and merges. Several tests fill a database with one answer coded around the window
 * [100, 150) and point RecordConnection's provider at it, so the finders read through the
 * v_highlight view. cleanup clears that provider after each test. The window query's SQL result is
 * checked against window copies made in C++ and sorted the same way.
 */
#include "answerschema.h"
#include "highlight.h"
#include "messagecapture.h"
#include "recordwriter.h"
#include "testdatabase.h"

#include <QMetaProperty>
#include <QTest>

#include <algorithm>

namespace {

using Span = QPair<int, int>;

// A highlight that is not yet saved, for zelbi 3 on source 1, question 1 unless given.
Highlight makeHighlight(int start, int length, int zelbiId = 3, int sourceId = 1, int questionId = 1)
{
    Highlight h;
    h.setZelbiId(zelbiId);
    h.setSourceId(sourceId);
    h.setQuestionId(questionId);
    h.setStart(start);
    h.setLength(length);
    return h;
}

// "id:start+length" per highlight, in list order.
QString describe(const QList<Highlight> &highlights)
{
    QStringList parts;
    for (const Highlight &h : highlights)
        parts << QStringLiteral("%1:%2+%3").arg(h.highlightId()).arg(h.start()).arg(h.length());
    return parts.join(QLatin1Char(' '));
}

// Sorted so that finders whose row order is not tested can be compared as plain lists.
QList<int> sortedIds(const QList<Highlight> &highlights)
{
    QList<int> ids;
    for (const Highlight &h : highlights)
        ids << h.highlightId();
    std::sort(ids.begin(), ids.end());
    return ids;
}

// One answer (source 1, question 1) coded around the window [100, 150), plus rows that
// belong elsewhere or that the view leaves out.
bool fillProject(TestDatabase &db)
{
    // Columns of tbl_highlight are id, zelbiId, sourceId, questionId, start, length, author,
    // timestamp. Row 12 names zelbi 99, which is not inserted, so the view's inner join with
    // tbl_zelbi drops it. Row 10 starts exactly at the window start and ends inside it.
    return createAnswerSchema(db)
            && db.exec(QStringLiteral(
                    "INSERT INTO tbl_zelbi VALUES (3, -1, '#ff0000', 'red', '', 0, '', 1, 1);\n"
                    "INSERT INTO tbl_zelbi VALUES (12, -1, '#00ff00', 'green', '', 0, '', 1, 1);\n"
                    "INSERT INTO tbl_source VALUES (1, 'one', '', '', 0);\n"
                    "INSERT INTO tbl_source VALUES (2, 'two', '', '', 0);\n"
                    "INSERT INTO tbl_question_answer VALUES (1, 1, 1, '', 'text of one', 0);\n"
                    "INSERT INTO tbl_question_answer VALUES (2, 2, 1, '', 'second answer', 0);\n"
                    "INSERT INTO tbl_question_answer VALUES (3, 1, 2, '', 'text of two', 0);\n"
                    "INSERT INTO tbl_highlight VALUES (1, 3, 1, 1, 90, 20, 'ann', 100);\n"   // across the start edge
                    "INSERT INTO tbl_highlight VALUES (2, 12, 1, 1, 140, 20, 'ann', 100);\n" // across the end edge
                    "INSERT INTO tbl_highlight VALUES (3, 3, 1, 1, 160, 10, 'ann', 100);\n"  // after
                    "INSERT INTO tbl_highlight VALUES (4, 12, 1, 1, 10, 20, 'ann', 100);\n"  // before
                    "INSERT INTO tbl_highlight VALUES (5, 3, 1, 1, 150, 5, 'ann', 100);\n"   // touches the end
                    "INSERT INTO tbl_highlight VALUES (6, 3, 1, 1, 80, 20, 'ann', 100);\n"   // touches the start
                    "INSERT INTO tbl_highlight VALUES (7, 12, 1, 1, 90, 100, 'ann', 100);\n" // across both edges
                    "INSERT INTO tbl_highlight VALUES (8, 3, 1, 1, 110, 10, 'ann', 100);\n"  // inside
                    "INSERT INTO tbl_highlight VALUES (9, 3, 1, 1, 120, 0, 'ann', 100);\n"   // empty, inside
                    "INSERT INTO tbl_highlight VALUES (10, 12, 1, 1, 100, 45, 'ann', 100);\n"
                    "INSERT INTO tbl_highlight VALUES (11, 3, 1, 2, 110, 10, 'ann', 100);\n"  // other question
                    "INSERT INTO tbl_highlight VALUES (12, 99, 1, 1, 110, 10, 'ann', 100);\n" // zelbi missing
                    "INSERT INTO tbl_highlight VALUES (13, 3, 2, 1, 5, 5, 'ann', 100)"));     // other source
}

} // namespace

class TestHighlight : public QObject
{
    Q_OBJECT

private slots:
    // Every test's provider lambda captures a TestDatabase local to that test, so it must not
    // outlive the test.
    void cleanup();

    void fieldTable();
    void copiesShareOneBlockUntilDetach();
    void detachOfSharedBlockFoldsNegativeStart();
    void lengthDrivesValidity();
    void windowCopy_data();
    void windowCopy();
    void windowQuery_data();
    void windowQuery();
    void rangeOperations_data();
    void rangeOperations();
    void sharedBlockOverlapsItselfEvenWhenEmpty();
    void finders();
    void zelbiListFinderWithoutIdsRunsNoQuery();
    void failingFinderLogsAndReturnsEmpty();
    void roundTripThroughView();
};

void TestHighlight::cleanup()
{
    RecordConnection::setProvider(nullptr);
}

void TestHighlight::fieldTable()
{
    // Persisted columns match the insert order used in fillProject. The selectable ones add color,
    // which only the view supplies through its join with tbl_zelbi.
    QCOMPARE(Highlight::persistedColumnNames(), QStringList({"highlightId", "zelbiId", "sourceId", "questionId",
                                                             "start", "length", "author", "timestamp"}));
    QCOMPARE(Highlight::selectableColumnNames(),
             QStringList({"highlightId", "zelbiId", "sourceId", "questionId", "color", "start", "length", "author",
                          "timestamp"}));
    QCOMPARE(Highlight::lastField(), 271);
    QCOMPARE(Highlight::viewName(), QStringLiteral("v_highlight"));
    // One entry per property listed below, fifteen in all.
    QCOMPARE(Highlight().toVariantMap().size(), 15);
    // End is computed as start plus length: 0 + 4 = 4.
    QCOMPARE(makeHighlight(0, 4).fieldValue(int(HighlightField::End)), QVariant(4));
    QVERIFY(!Highlight().fieldValue(999).isValid());

    QStringList properties;
    const QMetaObject &meta = Highlight::staticMetaObject;
    // Starting at propertyOffset lists only the gadget's own properties. Read-only ones are marked
    // " ro", and these are the computed end and isValid.
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
        properties << QString::fromLatin1(meta.property(i).name()) + (meta.property(i).isWritable() ? "" : " ro");
    QCOMPARE(properties, QStringList({"highlightId", "zelbiId", "sourceId", "questionId", "color", "start", "length",
                                      "end ro", "author", "timestamp", "column", "y1", "y2", "overlapping",
                                      "isValid ro"}));
    const Highlight h = makeHighlight(2, 3);
    // Reading through the meta-object gives the same computed values: start 2, length 3 gives end
    // 5.
    QCOMPARE(meta.property(meta.indexOfProperty("end")).readOnGadget(&h), QVariant(5));
    QCOMPARE(meta.property(meta.indexOfProperty("isValid")).readOnGadget(&h), QVariant(true));
}

// Copies share one block. A change through b or through the list's copy is seen by a, the layout
// field column included. After b detaches it keeps the end marker and zelbi 7, and from then on
// writes on either side stay apart.
void TestHighlight::copiesShareOneBlockUntilDetach()
{
    Highlight a = makeHighlight(10, 5);
    a.setEndMarker(true);
    Highlight b(a);
    QList<Highlight> list{a};

    b.setZelbiId(7);
    list.first().setColumn(2);
    QCOMPARE(a.zelbiId(), 7);
    QCOMPARE(a.column(), 2);
    QCOMPARE(b.column(), 2);
    QVERIFY(a.sharesDataWith(b));

    b.detach();
    QVERIFY(!a.sharesDataWith(b));
    QVERIFY(b.isEndMarker());
    QCOMPARE(b.zelbiId(), 7);
    b.setZelbiId(8);
    b.setLength(9);
    a.setY1(30);
    QCOMPARE(a.zelbiId(), 7);
    QCOMPARE(a.length(), 5);
    QCOMPARE(b.y1(), 0);
    QCOMPARE(list.first().y1(), 30);
}

// Detaching a shared block clamps a negative start to 0 and cuts the length by the same amount: -5
// + 10 becomes 0 + 5, so end stays 5. The other copy keeps -5 and 10, and an unshared block is
// left as it is.
void TestHighlight::detachOfSharedBlockFoldsNegativeStart()
{
    Highlight lone = makeHighlight(-5, 10);
    lone.detach();
    QCOMPARE(lone.start(), -5); // an unshared block stays as it is

    Highlight other(lone);
    lone.detach();
    QCOMPARE(lone.start(), 0);
    QCOMPARE(lone.length(), 5);
    QCOMPARE(lone.end(), 5);
    QCOMPARE(other.start(), -5);
    QCOMPARE(other.length(), 10);

    Highlight empty = makeHighlight(4, 0);
    Highlight emptyCopy(empty);
    emptyCopy.detach();
    QVERIFY(!emptyCopy.isValid());
}

// Validity needs a length above zero and a nonzero zelbi. validFlag follows the length set, and
// none of this marks the record saved.
void TestHighlight::lengthDrivesValidity()
{
    Highlight h;
    h.setZelbiId(1);
    h.setSourceId(1);
    h.setQuestionId(1);
    QVERIFY(!h.isValid());
    h.setStart(3);
    h.setLength(4);
    QVERIFY(h.validFlag());
    QVERIFY(h.isValid());
    QCOMPARE(h.end(), 7);
    QCOMPARE(h.fieldValue(int(HighlightField::IsValid)), QVariant(true));

    h.setZelbiId(0);
    QVERIFY(!h.isValid());
    h.setZelbiId(1);

    h.setLength(0);
    QVERIFY(!h.validFlag());
    QVERIFY(!h.isSaved());
    QVERIFY(!h.isValid());

    // The same value changes nothing, not even a flag that disagrees with it.
    Highlight copy(h);
    // The copy's flag reads true although its length is 0. Setting that same length again does not
    // touch it.
    QVERIFY(copy.validFlag());
    copy.setLength(0);
    QVERIFY(copy.validFlag());

    // A new length above zero makes the record valid again. It stays unsaved because it was never
    // written.
    h.setLength(6);
    QVERIFY(h.isValid());
    QVERIFY(!h.isSaved());
}

// The window is [offset, offset + windowLength). The clipped start is max(start, offset) - offset,
// and the clipped length is min(end, window end) - max(start, offset). With -1 as the window
// length there is no window end. The copy is valid only when that length is above zero.
void TestHighlight::windowCopy_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("windowLength");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("windowStart");
    QTest::addColumn<int>("windowLengthOut");

    // 90..110 against [100, 150): start 100 - 100 = 0, length 110 - 100 = 10.
    QTest::newRow("across start edge") << 90 << 20 << 100 << 50 << true << 0 << 10;
    QTest::newRow("across end edge") << 140 << 20 << 100 << 50 << true << 40 << 10;
    QTest::newRow("across both edges") << 90 << 100 << 100 << 50 << true << 0 << 50;
    QTest::newRow("inside") << 110 << 10 << 100 << 50 << true << 10 << 10;
    // 160..170: start 60, length 150 - 160 = -10. A length that is zero or less means the copy is
    // invalid.
    QTest::newRow("after") << 160 << 10 << 100 << 50 << false << 60 << -10;
    QTest::newRow("before") << 10 << 20 << 100 << 50 << false << 0 << -70;
    QTest::newRow("touches end") << 150 << 5 << 100 << 50 << false << 50 << 0;
    QTest::newRow("touches start") << 80 << 20 << 100 << 50 << false << 0 << 0;
    QTest::newRow("empty inside") << 120 << 0 << 100 << 50 << false << 20 << 0;
    // With no window end the length runs to the highlight's own end: 160 - 140 = 20.
    QTest::newRow("no window end") << 140 << 20 << 100 << -1 << true << 40 << 20;
}

void TestHighlight::windowCopy()
{
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(int, offset);
    QFETCH(int, windowLength);
    QFETCH(bool, valid);
    QFETCH(int, windowStart);
    QFETCH(int, windowLengthOut);

    // The end marker must survive into the copy, which gets its own block and leaves the
    // original's start and length unchanged.
    Highlight original = makeHighlight(start, length);
    original.setEndMarker(true);
    const Highlight clipped(original, offset, windowLength);
    QCOMPARE(clipped.isValid(), valid);
    QCOMPARE(clipped.start(), windowStart);
    QCOMPARE(clipped.length(), windowLengthOut);
    QCOMPARE(clipped.end(), windowStart + windowLengthOut);
    QVERIFY(clipped.isEndMarker());
    QVERIFY(!clipped.sharesDataWith(original));
    QCOMPARE(original.start(), start);
    QCOMPARE(original.length(), length);
}

// The same clipping done in SQL, ordered as the comment below says. Highlights that only touch the
// window, or end up empty, are left out. For 155+10, highlight 2 (140..160) becomes 0+5, highlight
// 7 becomes 0+10 and highlight 3 (160..170) becomes 5+5. Highlight 5 ends at 155 and drops out.
void TestHighlight::windowQuery_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("expected");

    // Ordered by window start, then window end (so the shorter of two equal starts first).
    QTest::newRow("window 100+50") << 100 << 50 << "1:0+10 10:0+45 7:0+50 8:10+10 2:40+10";
    QTest::newRow("window 155+10") << 155 << 10 << "2:0+5 7:0+10 3:5+5";
    QTest::newRow("whole answer")
            << 0 << 1000 << "4:10+20 6:80+20 1:90+20 7:90+100 10:100+45 8:110+10 2:140+20 5:150+5 3:160+10";
    // Window [-10, 40): highlight 4 (10..30) starts 10 - (-10) = 20 into it.
    QTest::newRow("negative offset") << -10 << 50 << "4:20+20";
    // An empty or negative window yields no rows.
    QTest::newRow("empty window") << 100 << 0 << "";
    QTest::newRow("negative window length") << 100 << -1 << "";
}

void TestHighlight::windowQuery()
{
    QFETCH(int, offset);
    QFETCH(int, length);
    QFETCH(QString, expected);

    TestDatabase db;
    QVERIFY(fillProject(db));
    RecordConnection::setProvider([&db] { return db.db(); });

    // No database is passed, so the finder reads through the provider set above.
    const QList<Highlight> found = Highlight::findBySourceAndQuestionWithOffset(1, 1, offset, length);
    QCOMPARE(describe(found), expected);
    for (const Highlight &h : found) {
        QVERIFY(h.isSaved());
        QCOMPARE(h.end(), h.start() + h.length());
        // Color comes from the view's join with tbl_zelbi: zelbi 3 is stored red, 12 green.
        QCOMPARE(h.color(), QColor(h.zelbiId() == 3 ? "#ff0000" : "#00ff00"));
        QCOMPARE(h.author(), QStringLiteral("ann"));
    }

    // The window copy of every stored highlight agrees with what SQL clipped.
    if (length >= 0) {
        QList<Highlight> copies;
        for (const Highlight &h : Highlight::findBySourceAndQuestion(1, 1)) {
            const Highlight clipped(h, offset, length);
            if (clipped.isValid())
                copies << clipped;
        }
        std::sort(copies.begin(), copies.end(), [](const Highlight &a, const Highlight &b) {
            return qMakePair(a.start(), a.end()) < qMakePair(b.start(), b.end());
        });
        QCOMPARE(describe(copies), expected);
    }
}

// Spans are (start, length) and end at start + length, end excluded. So (10, 10) and (20, 5) touch
// without overlapping. The merged span is (lowest start, highest end): (10, 10) with (15, 10)
// gives (10, 25). Two highlights with equal starts put the longer one first, and identical ones
// order neither way.
void TestHighlight::rangeOperations_data()
{
    QTest::addColumn<Span>("a");
    QTest::addColumn<Span>("b");
    QTest::addColumn<bool>("overlap");
    QTest::addColumn<bool>("aFirst");
    QTest::addColumn<bool>("bFirst");
    QTest::addColumn<bool>("aBeforeB");
    QTest::addColumn<bool>("aAfterB");
    QTest::addColumn<Span>("merged");

    // Spans as (start, length); union is (first, end) of both when they overlap.
    QTest::newRow("touching, a first") << Span(10, 10) << Span(20, 5) << false << true << false << true << false
                                       << Span();
    QTest::newRow("touching, b first") << Span(20, 5) << Span(10, 10) << false << false << true << false << true
                                       << Span();
    QTest::newRow("overlapping") << Span(10, 10) << Span(15, 10) << true << true << false << false << false
                                 << Span(10, 25);
    QTest::newRow("nested") << Span(10, 20) << Span(15, 5) << true << true << false << false << false
                            << Span(10, 30);
    QTest::newRow("nested, same start") << Span(10, 20) << Span(10, 5) << true << true << false << false << false
                                        << Span(10, 30);
    QTest::newRow("identical") << Span(10, 5) << Span(10, 5) << true << false << false << false << false
                               << Span(10, 15);
    QTest::newRow("disjoint") << Span(10, 5) << Span(30, 5) << false << true << false << true << false << Span();
}

void TestHighlight::rangeOperations()
{
    QFETCH(Span, a);
    QFETCH(Span, b);
    QFETCH(bool, overlap);
    QFETCH(bool, aFirst);
    QFETCH(bool, bFirst);
    QFETCH(bool, aBeforeB);
    QFETCH(bool, aAfterB);
    QFETCH(Span, merged);

    const Highlight ha = makeHighlight(a.first, a.second);
    const Highlight hb = makeHighlight(b.first, b.second);
    const int bEnd = b.first + b.second;

    QCOMPARE(ha.overlaps(hb), overlap);
    QCOMPARE(hb.overlaps(ha), overlap);
    QCOMPARE(ha.intersectsRange(b.first, bEnd), overlap);
    QCOMPARE(ha < hb, aFirst);
    QCOMPARE(hb < ha, bFirst);
    QCOMPARE(ha.isBeforeRange(b.first, bEnd), aBeforeB);
    QCOMPARE(ha.isAfterRange(b.first, bEnd), aAfterB);

    // A sentinel range shows that mergeOverlapRange writes nothing when the highlights do not
    // overlap.
    const Span untouched(1000, 0);
    Span range = untouched;
    QCOMPARE(ha.mergeOverlapRange(&range, hb), overlap);
    QCOMPARE(range, overlap ? merged : untouched);

    // mergeIntoRange widens a (start, end) pair in place, only on overlap.
    Span bRange(b.first, bEnd);
    QCOMPARE(ha.mergeIntoRange(bRange), overlap);
    QCOMPARE(bRange, overlap ? merged : Span(b.first, bEnd));
}

// Two copies of one shared block count as overlapping even with length 0. Merging (25, 30) with a
// start of 20 gives (20, 30). A null range makes the merge return false. A separate highlight with
// the same values does not overlap.
void TestHighlight::sharedBlockOverlapsItselfEvenWhenEmpty()
{
    const Highlight a = makeHighlight(20, 0);
    const Highlight b(a);
    QVERIFY(a.overlaps(b));
    QPair<int, int> range(25, 30);
    QVERIFY(a.mergeOverlapRange(&range, b));
    QCOMPARE(range, qMakePair(20, 30));
    QVERIFY(!a.mergeOverlapRange(nullptr, b));

    const Highlight separate = makeHighlight(20, 0);
    QVERIFY(!a.overlaps(separate));
}

// findByZelbi(3) includes 11 (another question) and 13 (another source). findBySource(1) includes
// 11 but not 13.
void TestHighlight::finders()
{
    TestDatabase db;
    QVERIFY(fillProject(db));
    RecordConnection::setProvider([&db] { return db.db(); });

    // Rows whose zelbi is missing (12) never come back; other answers and sources stay apart.
    QCOMPARE(sortedIds(Highlight::findAll()), QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13}));
    QCOMPARE(sortedIds(Highlight::findByZelbi(3)), QList<int>({1, 3, 5, 6, 8, 9, 11, 13}));
    QCOMPARE(sortedIds(Highlight::findBySource(1)), QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    QCOMPARE(sortedIds(Highlight::findBySourceAndQuestion(1, 2)), QList<int>({11}));

    // Equal starts go shorter first here (1:90+20 before 7:90+100), unlike operator<.
    const QString byStartThenLength = "4:10+20 6:80+20 1:90+20 7:90+100 10:100+45 8:110+10 9:120+0 2:140+20 5:150+5 "
                                      "3:160+10";
    // A list, a set in any order, or a single zelbi id all select the same rows.
    QCOMPARE(describe(Highlight::findBySourceQuestionAndZelbis(1, 1, QList<int>{3, 12})), byStartThenLength);
    QCOMPARE(describe(Highlight::findBySourceQuestionAndZelbis(1, 1, QSet<int>{12, 3})), byStartThenLength);
    QCOMPARE(describe(Highlight::findBySourceQuestionAndZelbis(1, 1, 3)), QStringLiteral("6:80+20 1:90+20 8:110+10 "
                                                                                         "9:120+0 5:150+5 3:160+10"));

    const Highlight found = Highlight::findById(7);
    QVERIFY(found.isSaved());
    QVERIFY(found.isValid());
    // 90 + 100 = 190; the timestamp is the stored 100 seconds since the epoch.
    QCOMPARE(found.end(), 190);
    QCOMPARE(found.color(), QColor("#00ff00"));
    QCOMPARE(found.timestamp(), QDateTime::fromSecsSinceEpoch(100));

    // A row the view drops reads as a default highlight: unsaved, invalid, id -1.
    const Highlight absent = Highlight::findById(12);
    QVERIFY(!absent.isSaved());
    QVERIFY(!absent.isValid());
    QCOMPARE(absent.highlightId(), -1);
}

void TestHighlight::zelbiListFinderWithoutIdsRunsNoQuery()
{
    TestDatabase db; // no tables: any statement would fail and be logged
    RecordConnection::setProvider([&db] { return db.db(); });
    MessageCapture capture;
    // An empty id list returns at once, so the missing tables never produce a message.
    QVERIFY(Highlight::findBySourceQuestionAndZelbis(1, 1, QList<int>()).isEmpty());
    QVERIFY(Highlight::findBySourceQuestionAndZelbis(1, 1, QSet<int>()).isEmpty());
    QVERIFY(capture.messages().isEmpty());
}

void TestHighlight::failingFinderLogsAndReturnsEmpty()
{
    // No tables, so each query fails. The failure is logged with the function name and the IN list
    // it built, and an empty list is returned.
    TestDatabase db;
    RecordConnection::setProvider([&db] { return db.db(); });
    MessageCapture capture;
    QVERIFY(Highlight::findBySourceQuestionAndZelbis(1, 1, QList<int>{3, 12}).isEmpty());
    QVERIFY(capture.contains(QStringLiteral("listFromQuery")));
    QVERIFY(capture.contains(QStringLiteral("zelbiId IN (3, 12)")));
    QVERIFY(Highlight::findAll(db.db()).isEmpty());
}

void TestHighlight::roundTripThroughView()
{
    TestDatabase db;
    QVERIFY(fillProject(db));
    RecordConnection::setProvider([&db] { return db.db(); });
    // Rounded down to whole seconds, since timestamps are stored as seconds. An unrounded time
    // could compare later than the stored one.
    const QDateTime before = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());

    Highlight h = makeHighlight(5, 6, 12, 2, 1);
    h.setHighlightId(40);
    h.setAuthor(QStringLiteral("bea"));
    h.setTimestamp(QDateTime::fromSecsSinceEpoch(1));
    h.setColumn(3);
    QVERIFY(writeRecord(h));
    QVERIFY(h.isSaved());
    QCOMPARE(db.rows("SELECT * FROM tbl_highlight WHERE highlightId=40").first().value("author"), QVariant("bea"));

    Highlight read = Highlight::findById(40);
    QVERIFY(read.isValid());
    QCOMPARE(read.zelbiId(), 12);
    QCOMPARE(read.sourceId(), 2);
    QCOMPARE(read.questionId(), 1);
    QCOMPARE(read.start(), 5);
    QCOMPARE(read.length(), 6);
    QCOMPARE(read.end(), 11);
    QCOMPARE(read.author(), QStringLiteral("bea"));
    QCOMPARE(read.color(), QColor("#00ff00"));
    // Column is layout data. It was set to 3 before writing and reads back as 0.
    QCOMPARE(read.column(), 0); // layout is never stored
    QVERIFY(read.timestamp() >= before);
    QVERIFY(!h.equals(read)); // the stored timestamp is the time of saving

    // A saved highlight is replaced, not duplicated.
    read.detach();
    // Length 0 clears validFlag without making the record unsaved.
    read.setLength(0);
    QVERIFY(read.isSaved());
    QVERIFY(!read.validFlag());
    read.setLength(2);
    QVERIFY(read.isSaved());
    QVERIFY(read.isValid());
    // Saved records are written over their row, so the table still has one row for id 40, with
    // length 2.
    QVERIFY(writeRecord(read));
    QCOMPARE(db.column("SELECT length FROM tbl_highlight WHERE highlightId=40"), QVariantList{2});
}

QTEST_GUILESS_MAIN(TestHighlight)
#include "tst_highlight.moc"
