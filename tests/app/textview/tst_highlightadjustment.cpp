#include "highlightadjustment.h"
#include "recordmetatypes.h"
#include "textalignment.h"
#include "textviewhost.h"

#include <QTest>

namespace {

// "zelbi:start-end", with "*" when marked modified.
QStringList describe(const QList<Highlight> &highlights)
{
    QStringList texts;
    for (const Highlight &highlight : highlights) {
        texts.append(QStringLiteral("%1:%2-%3%4")
                             .arg(highlight.zelbiId())
                             .arg(highlight.start())
                             .arg(highlight.end())
                             .arg(highlight.isEndMarker() ? QStringLiteral("*") : QString()));
    }
    return texts;
}

// From "zelbi:start-end" texts; ids count from 1.
QList<Highlight> parse(const QStringList &texts)
{
    QList<Highlight> highlights;
    for (const QString &text : texts) {
        const QStringList parts = text.split(QRegExp(QStringLiteral("[:-]")));
        highlights.append(codedSpan(highlights.size() + 1, parts.at(0).toInt(), parts.at(1).toInt(), parts.at(2).toInt()));
    }
    return highlights;
}

} // namespace

class TestHighlightAdjustment : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerRecordMetaTypes(); }
    void apply_data();
    void apply();
    void leavesOtherCopiesAlone();
    void replacedAndModified();
    void difference_data();
    void difference();
    void alignedTextsFollowTheSameRule_data();
    void alignedTextsFollowTheSameRule();
};

void TestHighlightAdjustment::apply_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<bool>("changed");

    const QStringList h24{"1:2-4"};
    QTest::newRow("insert before") << h24 << 1 << 1 << 0 << QStringList{"1:3-5*"} << true;
    QTest::newRow("insert at the start") << h24 << 2 << 1 << 0 << QStringList{"1:3-5*"} << true;
    QTest::newRow("insert inside") << h24 << 3 << 1 << 0 << QStringList{"1:2-5*"} << true;
    QTest::newRow("insert at the end") << h24 << 4 << 1 << 0 << QStringList{"1:2-4"} << false;
    const QStringList h26{"1:2-6"};
    QTest::newRow("delete over the start") << h26 << 1 << 0 << 2 << QStringList{"1:1-4*"} << true;
    QTest::newRow("delete inside") << h26 << 3 << 0 << 2 << QStringList{"1:2-4*"} << true;
    QTest::newRow("delete exactly") << h26 << 2 << 0 << 4 << QStringList{} << true;
    QTest::newRow("delete over the end") << h26 << 3 << 0 << 5 << QStringList{"1:2-3*"} << true;
    QTest::newRow("delete before") << QStringList{"1:5-8"} << 0 << 0 << 2 << QStringList{"1:3-6*"} << true;
    QTest::newRow("long insert inside") << h26 << 3 << 10 << 0 << QStringList{"1:2-16*"} << true;
    QTest::newRow("inside a deletion") << QStringList{"1:3-5"} << 2 << 0 << 4 << QStringList{} << true;
    QTest::newRow("replacement reaching in") << QStringList{"1:4-20"} << 2 << 10 << 4 << QStringList{"1:12-26*"}
                                             << true;
    QTest::newRow("replacement reaching in, shorter") << QStringList{"1:4-10"} << 2 << 1 << 4
                                                      << QStringList{"1:3-7*"} << true;
    QTest::newRow("coded word retyped longer") << QStringList{"1:2-5"} << 2 << 6 << 3 << QStringList{"1:2-8*"}
                                               << true;
    QTest::newRow("coded word overtyped") << QStringList{"1:2-6"} << 2 << 1 << 4 << QStringList{"1:2-3*"} << true;
    QTest::newRow("same zelbi brought to touch") << QStringList{"1:0-3", "1:5-8"} << 3 << 0 << 2
                                                 << QStringList{"1:0-6*"} << true;
    QTest::newRow("other zelbis brought to touch") << QStringList{"1:0-3", "2:5-8"} << 3 << 0 << 2
                                                   << QStringList{"1:0-3", "2:3-6*"} << true;
    QTest::newRow("same zelbi, a deletion across both") << QStringList{"1:0-3", "1:5-8"} << 2 << 0 << 4
                                                        << QStringList{"1:0-4*"} << true;
    QTest::newRow("touching before the edit stay apart") << QStringList{"1:0-3", "1:3-6"} << 0 << 2 << 0
                                                         << QStringList{"1:2-5*", "1:5-8*"} << true;
    QTest::newRow("order kept after moves") << QStringList{"1:0-10", "2:4-6", "3:8-12"} << 5 << 0 << 4
                                            << QStringList{"1:0-6*", "2:4-5*", "3:5-8*"} << true;
    QTest::newRow("nothing to move") << QStringList{"1:0-2"} << 5 << 3 << 0 << QStringList{"1:0-2"} << false;
    QTest::newRow("empty") << QStringList{} << 0 << 3 << 0 << QStringList{} << false;
}

void TestHighlightAdjustment::apply()
{
    QFETCH(QStringList, before);
    QFETCH(int, position);
    QFETCH(int, added);
    QFETCH(int, removed);
    QFETCH(QStringList, after);
    QFETCH(bool, changed);

    QList<Highlight> highlights = parse(before);
    QCOMPARE(HighlightAdjustment::apply(highlights, position, added, removed), changed);
    QCOMPARE(describe(highlights), after);
}

void TestHighlightAdjustment::leavesOtherCopiesAlone()
{
    const QList<Highlight> initial = parse({"1:2-6", "2:8-9"});
    QList<Highlight> adjusted = initial;
    HighlightAdjustment::apply(adjusted, 0, 3, 0);
    QCOMPARE(describe(initial), (QStringList{"1:2-6", "2:8-9"}));
    QCOMPARE(describe(adjusted), (QStringList{"1:5-9*", "2:11-12*"}));
}

void TestHighlightAdjustment::replacedAndModified()
{
    // 1 moves, 2 stays, 3 is deleted.
    const QList<Highlight> initial = parse({"1:6-10", "2:0-3", "3:12-14"});
    QList<Highlight> current = HighlightAdjustment::detachedCopy(initial);
    HighlightAdjustment::apply(current, 11, 0, 4);
    HighlightAdjustment::apply(current, 4, 2, 0);

    auto ids = [](const QList<Highlight> &highlights) {
        QList<int> list;
        for (const Highlight &highlight : highlights)
            list.append(highlight.highlightId());
        return list;
    };
    const QList<Highlight> replaced = HighlightAdjustment::replaced(initial, current);
    QCOMPARE(ids(replaced), (QList<int>{1, 3}));
    QCOMPARE(describe(replaced), (QStringList{"1:6-10", "3:12-14"}));
    const QList<Highlight> modified = HighlightAdjustment::modified(current);
    QCOMPARE(ids(modified), QList<int>{1});
    QCOMPARE(describe(modified), QStringList{"1:8-12*"});
}

void TestHighlightAdjustment::difference_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("removed");
    // Where the edit is known to start at or after; -1 when nothing is known.
    QTest::addColumn<int>("from");

    QTest::newRow("word inserted") << "hello world" << "hello big world" << 6 << 4 << 0 << -1;
    QTest::newRow("same") << "abc" << "abc" << 3 << 0 << 0 << -1;
    QTest::newRow("repeated letter removed") << "aaa" << "aa" << 2 << 0 << 1 << -1;
    QTest::newRow("first letter replaced") << "abc" << "xbc" << 0 << 1 << 1 << -1;
    QTest::newRow("from nothing") << "" << "ab" << 0 << 2 << 0 << -1;
    QTest::newRow("to nothing") << "ab" << "" << 0 << 0 << 2 << -1;
    // A paste at the start of a paragraph is reported from there to the paragraph's end.
    QTest::newRow("words pasted before the same words, from their place")
            << "We met.\nWe left." << "We We met.\nWe left." << 0 << 3 << 0 << 0;
    QTest::newRow("words pasted before the same words, nothing known")
            << "We met.\nWe left." << "We We met.\nWe left." << 3 << 3 << 0 << -1;
    QTest::newRow("pasted at the second paragraph")
            << "We met.\nWe left." << "We met.\nWe We left." << 8 << 3 << 0 << 8;
    QTest::newRow("letter typed before the same letter") << "xay" << "xaay" << 1 << 1 << 0 << 1;
    QTest::newRow("letter typed after the same letter") << "xay" << "xaay" << 2 << 1 << 0 << 2;
    QTest::newRow("letter deleted before the same letter") << "xaay" << "xay" << 1 << 0 << 1 << 1;
    QTest::newRow("replacement that starts as the replaced text") << "Yes. No." << "Yeah. No." << 2 << 2 << 1 << 0;
    QTest::newRow("reported past the text") << "ab" << "abc" << 2 << 1 << 0 << 10;
}

void TestHighlightAdjustment::difference()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, position);
    QFETCH(int, added);
    QFETCH(int, removed);
    QFETCH(int, from);

    const HighlightAdjustment::Edit edit = from < 0 ? HighlightAdjustment::difference(before, after)
                                                    : HighlightAdjustment::difference(before, after, from);
    QCOMPARE(edit.position, position);
    QCOMPARE(edit.added, added);
    QCOMPARE(edit.removed, removed);
}

void TestHighlightAdjustment::alignedTextsFollowTheSameRule_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QString>("added");
    QTest::newRow("typed") << 3 << 0 << QStringLiteral("XY");
    QTest::newRow("typed at the start") << 0 << 0 << QStringLiteral("XY");
    QTest::newRow("typed at the end") << 8 << 0 << QStringLiteral("XY");
    QTest::newRow("removed") << 2 << 3 << QString();
    QTest::newRow("replaced") << 2 << 3 << QStringLiteral("XYZW");
    QTest::newRow("replaced by less") << 1 << 4 << QStringLiteral("X");
}

void TestHighlightAdjustment::alignedTextsFollowTheSameRule()
{
    // A span carried through an alignment of the two texts lands where the single edit puts
    // it, for every span of the text.
    QFETCH(int, position);
    QFETCH(int, removed);
    QFETCH(QString, added);
    const QString before = QStringLiteral("abcdefgh");
    const QString after = before.left(position) + added + before.mid(position + removed);
    const TextAlignment alignment(before, after);
    QVERIFY(alignment.isComplete());
    for (int start = 0; start <= before.size(); ++start) {
        for (int end = start; end <= before.size(); ++end) {
            const int expectedStart = HighlightAdjustment::adjustedStart(start, position, added.size(), removed);
            const int expectedEnd = HighlightAdjustment::adjustedEnd(end, position, added.size(), removed);
            const QPair<int, int> span = alignment.followedSpan(start, end);
            QVERIFY2(span == qMakePair(expectedStart, qMax(expectedStart, expectedEnd)),
                     qPrintable(QStringLiteral("%1-%2 went to %3-%4").arg(start).arg(end).arg(span.first).arg(span.second)));
        }
    }
}

QTEST_MAIN(TestHighlightAdjustment)
#include "tst_highlightadjustment.moc"
