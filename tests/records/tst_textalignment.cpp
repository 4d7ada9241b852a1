#include "codedtextgenerator.h"
#include "textalignment.h"

#include <QTest>

class TestTextAlignment : public QObject
{
    Q_OBJECT

private slots:
    void keptSpan_data();
    void keptSpan();
    void runsCoverEqualText();
    void longTextWithFewEdits();
    void tooManyEditsMapNothing();
};

void TestTextAlignment::keptSpan_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("covered");
    // The span's text in after, or "-" when it is not kept there.
    QTest::addColumn<QString>("found");

    QTest::newRow("word typed before") << QStringLiteral("Then we left.") << QStringLiteral("Then we quietly left.")
                                       << QStringLiteral("left.") << QStringLiteral("left.");
    QTest::newRow("word typed inside") << QStringLiteral("Then we left.") << QStringLiteral("Then we quietly left.")
                                       << QStringLiteral("we left") << QStringLiteral("-");
    QTest::newRow("word replaced") << QStringLiteral("We left town.") << QStringLiteral("We left home.")
                                   << QStringLiteral("town") << QStringLiteral("-");
    QTest::newRow("removed before") << QString::fromUtf8("A 😀 café\tand more") << QString::fromUtf8("café\tand more")
                                    << QString::fromUtf8("café\tand") << QString::fromUtf8("café\tand");
    QTest::newRow("same text") << QStringLiteral("abc") << QStringLiteral("abc") << QStringLiteral("abc")
                               << QStringLiteral("abc");
}

void TestTextAlignment::keptSpan()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, covered);
    QFETCH(QString, found);
    const TextAlignment alignment(before, after);
    QVERIFY(alignment.isComplete());
    const int start = before.indexOf(covered);
    const QPair<int, int> span = alignment.keptSpan(start, start + covered.size());
    QCOMPARE(span.first < 0 ? QStringLiteral("-") : after.mid(span.first, span.second - span.first), found);
}

void TestTextAlignment::runsCoverEqualText()
{
    for (quint32 seed = 1; seed <= 20; ++seed) {
        CodedTextGenerator generator(seed);
        CodedTextGenerator::Text text = generator.text(80);
        const QString before = text.shown();
        for (int i = 0; i < 6; ++i)
            generator.edit(text);
        const QString after = text.shown();
        const TextAlignment alignment(before, after);
        QVERIFY(alignment.isComplete());
        int kept = 0;
        int lastBefore = 0;
        int lastAfter = 0;
        for (const TextAlignment::Run &run : alignment.runs()) {
            QVERIFY(run.length > 0 && run.before >= lastBefore && run.after >= lastAfter);
            QCOMPARE(before.mid(run.before, run.length), after.mid(run.after, run.length));
            lastBefore = run.before + run.length;
            lastAfter = run.after + run.length;
            kept += run.length;
        }
        // Six word edits leave most of the text in place.
        QVERIFY2(kept > before.size() - 6 * 20, qPrintable(QString::number(kept)));
    }
}

void TestTextAlignment::longTextWithFewEdits()
{
    CodedTextGenerator generator(7);
    CodedTextGenerator::Text text = generator.text(40000);
    const QString before = text.shown();
    for (int i = 0; i < 5; ++i)
        generator.edit(text);
    const QString after = text.shown();
    const TextAlignment alignment(before, after, 2000);
    QVERIFY(alignment.isComplete());
    QVERIFY(alignment.runs().size() <= 11);
    // The last words are found again after the edits.
    const QPair<int, int> span = alignment.keptSpan(before.size() - 1, before.size());
    QCOMPARE(span.second, after.size());
}

void TestTextAlignment::tooManyEditsMapNothing()
{
    const QString before = QString(400, QLatin1Char('a'));
    const QString after = QString(400, QLatin1Char('b'));
    const TextAlignment alignment(before, after, 50);
    QVERIFY(!alignment.isComplete());
    QVERIFY(alignment.runs().isEmpty());
    QCOMPARE(alignment.keptSpan(0, 1), qMakePair(-1, -1));
    QCOMPARE(alignment.followedSpan(0, 1), qMakePair(-1, -1));
}

QTEST_GUILESS_MAIN(TestTextAlignment)
#include "tst_textalignment.moc"
