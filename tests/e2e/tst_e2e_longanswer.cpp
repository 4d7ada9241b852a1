#include "e2emain.h"
#include "e2esession.h"
#include "testwaits.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <algorithm>

// A one-hour interview is laid out in pieces of about 12,000 characters; a passage across a
// cut between two pieces is selected and coded as in a text shown whole.
class TestE2eLongAnswer : public QObject
{
    Q_OBJECT

private slots:
    void selectionAcrossEachCutIsCodedExactly_data();
    void selectionAcrossEachCutIsCodedExactly();
    void rightClickRightAfterAJumpOpensTheMenu();
};

namespace {

constexpr int transcriptLength = 50000;

QString project(E2eSession &session)
{
    return session.documents() + QStringLiteral("/interview.bzx");
}

QString codedSpans(E2eSession &session)
{
    return E2eSession::sql(project(session), QStringLiteral("SELECT start, length FROM tbl_highlight ORDER BY start"));
}

// Short turns of speech, then one answer running 12,000 characters on one line, then short
// turns again: cuts fall after a line break and, in the long line, after a space.
QString transcript()
{
    QString text;
    int turn = 0;
    const auto shortTurns = [&](int until) {
        while (text.length() < until) {
            text += QStringLiteral("Interviewer: Question %1, how did that go for you?\n").arg(turn);
            text += QStringLiteral("Anna: It went well on day %1, we talked and then we went home again.\n").arg(turn);
            ++turn;
        }
    };
    shortTurns(20000);
    text += QStringLiteral("Anna:");
    for (int sentence = 0; text.length() < 32000; ++sentence)
        text += QStringLiteral(" Then I said %1 things about the work.").arg(sentence);
    text += QLatin1Char('\n');
    shortTurns(transcriptLength);
    return text.left(transcriptLength);
}

// The text imported from a file into the new project, as a user imports one.
bool importText(E2eSession &session, const QString &text)
{
    const QString file = session.documents() + QStringLiteral("/interview.txt");
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0)
        return false;
    out.close();
    return session.importSourceFile(file);
}

// The text views of the pieces made now, by where they start in the whole answer.
QMap<int, ShownItem> pieceViews(E2eSession &session)
{
    QMap<int, ShownItem> views;
    for (const ShownItem &view : session.find({{"className", "VelkaroTextEdit"}})) {
        if (view.visible)
            views.insert(session.property(view, QStringLiteral("sourceOffset")).toInt(), view);
    }
    return views;
}

// Scrolls the source panel until the piece starting at the cut shows its first line in the
// middle third of the panel; the views of the two pieces on either side of the cut.
bool showCut(E2eSession &session, int cut, ShownItem *before, ShownItem *after)
{
    const ShownItem panel = session.waitFor({{"className", "SourcePanel"}});
    const QRectF area = panel.box;
    for (int turn = 0; turn < 400; ++turn) {
        const QMap<int, ShownItem> views = pieceViews(session);
        const auto at = views.find(cut);
        if (at != views.end() && at != views.begin()) {
            const double y = session.characterBox(*at, 0).center().y();
            if (y > area.top() + area.height() / 3 && y < area.bottom() - area.height() / 3) {
                *after = *at;
                *before = *std::prev(at);
                return true;
            }
            const int step = qAbs(y - area.center().y()) > area.height() ? 600 : 120;
            if (!session.wheel(area.center(), y < area.center().y() ? step : -step))
                return false;
        } else if (!session.wheel(area.center(), views.isEmpty() || views.lastKey() < cut ? -1200 : 1200)) {
            return false;
        }
        // The wheel scrolls at once; pieces that come near are made soon after.
        QTest::qWait(20);
    }
    return false;
}

// Where the cuts are: the starts of the pieces after the first, found by scrolling until the
// piece that ends the transcript is made.
QList<int> findCuts(E2eSession &session)
{
    QList<int> cuts;
    const ShownItem panel = session.waitFor({{"className", "SourcePanel"}});
    for (int turn = 0; turn < 1000; ++turn) {
        const QMap<int, ShownItem> views = pieceViews(session);
        for (auto at = views.begin(); at != views.end(); ++at) {
            if (at.key() > 0 && !cuts.contains(at.key()))
                cuts.append(at.key());
        }
        if (!views.isEmpty()
            && views.lastKey() + session.property(views.last(), QStringLiteral("length")).toInt() >= transcriptLength)
            break;
        if (!session.wheel(panel.box.center(), -1200))
            break;
        QTest::qWait(20);
    }
    std::sort(cuts.begin(), cuts.end());
    return cuts;
}

// A recorded interview of several hours, too long for one text view.
QString longInterview()
{
    QString text;
    for (int turn = 0; text.length() < 300000; ++turn)
        text += QStringLiteral("Anna: On day %1 we talked about the work and then went home.\n").arg(turn);
    return text.left(300000);
}

// The left edge of a character of a piece, in its line's middle.
QPointF leftOf(E2eSession &session, const ShownItem &piece, int position)
{
    const QRectF box = session.characterBox(piece, position);
    return QPointF(box.left() + 1, box.center().y());
}

} // namespace

void TestE2eLongAnswer::selectionAcrossEachCutIsCodedExactly_data()
{
    QTest::addColumn<bool>("shiftClick");
    QTest::newRow("dragged") << false;
    // Not from the later piece's own cursor, left there by a click before.
    QTest::newRow("shift-clicked") << true;
}

// For every cut: from a few words before it to a few words after it, the selection is
// dropped on a circle; the stored span is exactly those characters, and one Ctrl+Z takes it
// back.
void TestE2eLongAnswer::selectionAcrossEachCutIsCodedExactly()
{
    QFETCH(bool, shiftClick);
    E2eSession session(shiftClick ? QStringLiteral("longshift") : QStringLiteral("longdrag"));
    E2E_START_WITH_SOURCES(session, QStringLiteral("interview.bzx"));
    const ShownItem circle = session.addZelbi(QStringLiteral("Work"));
    QVERIFY2(circle.isValid(), qPrintable(session.error()));
    QVERIFY2(importText(session, transcript()), qPrintable(session.error()));
    QVERIFY(session.waitFor({{"className", "VelkaroTextEdit"}}).isValid());

    const QList<int> cuts = findCuts(session);
    QStringList shown;
    for (int cut : cuts)
        shown << QString::number(cut);
    // Three at least, one in the long line.
    QVERIFY2(cuts.size() >= 3, qPrintable(shown.join(QLatin1Char(' '))));
    const QString text = transcript();
    for (int cut : cuts) {
        // Positions are the transcript's: each cut follows a line break or a space of it.
        QVERIFY2(text.at(cut - 1).isSpace(), qPrintable(QString::number(cut)));
        ShownItem before;
        ShownItem after;
        QVERIFY2(showCut(session, cut, &before, &after), qPrintable(QString::number(cut)));
        const int beforeStart = session.property(before, QStringLiteral("sourceOffset")).toInt();
        const int start = cut - 20;
        const int end = cut + 25;
        if (shiftClick) {
            QVERIFY(session.clickAt(leftOf(session, after, 40)));
            QVERIFY(session.clickAt(leftOf(session, before, start - beforeStart)));
            QVERIFY(session.clickAt(leftOf(session, after, end - cut), {QStringLiteral("shift")}));
        } else {
            const QRectF last = session.characterBox(after, end - cut);
            QVERIFY(session.drag(leftOf(session, before, start - beforeStart), QPointF(last.left() - 1, last.center().y()), 8));
        }
        // Taken by a character inside the selection, before the cut.
        QVERIFY(session.drag(session.characterBox(before, start - beforeStart + 3).center(),
                             session.refresh(circle).center(), 12));
        QTRY_COMPARE_WITH_TIMEOUT(codedSpans(session), QStringLiteral("%1|%2").arg(start).arg(end - start),
                                  TestWaits::generousMs);

        QVERIFY(session.key(QStringLiteral("Z"), {QStringLiteral("ctrl")}));
        QTRY_COMPARE_WITH_TIMEOUT(codedSpans(session), QString(), TestWaits::generousMs);
    }
}

// The panel wheeled from the text's start to its end in thirty quick turns of the wheel,
// then a right click at once on the text at the panel's middle: the menu opens there,
// though the pieces there are still being made.
void TestE2eLongAnswer::rightClickRightAfterAJumpOpensTheMenu()
{
    E2eSession session(QStringLiteral("jump"));
    E2E_START_WITH_SOURCES(session, QStringLiteral("interview.bzx"));
    const QString text = longInterview();
    QVERIFY2(importText(session, text), qPrintable(session.error()));
    QVERIFY(session.waitFor({{"className", "VelkaroTextEdit"}, {"text", text.left(20)}, {"contains", true}}).isValid());
    // Once loaded, the panel puts the view back where the source was last read, its start:
    // the wheel comes after that.
    const ShownItem panel = session.waitFor({{"className", "SourcePanel"}});
    QVERIFY(session.waitForProperty(panel, QStringLiteral("allLoaded"), true));
    QVERIFY(session.waitForProperty(panel, QStringLiteral("restoringPosition"), false));

    // Each turn far enough that together they pass the text's end.
    for (int step = 0; step < 30; ++step)
        QVERIFY(session.wheel(panel.center(), -120 * 1000));
    QVERIFY(session.clickAt(panel.center(), {}, QStringLiteral("right")));
    QVERIFY2(session.clickText(QStringLiteral("Edit Source Text")), "no menu after a right click on the text");

    // Opened where the pointer was: on the text's last lines.
    const ShownItem editor = session.waitForName(QStringLiteral("answerTextEdit"));
    QVERIFY(editor.isValid());
    QVERIFY(session.waitForProperty(editor, QStringLiteral("readOnly"), false));
    const int caret = session.property(editor, QStringLiteral("cursorPosition")).toInt();
    QVERIFY2(caret > text.length() - 3000 && caret <= text.length(), qPrintable(QString::number(caret)));
}

VELKARO_E2E_MAIN(TestE2eLongAnswer)
#include "tst_e2e_longanswer.moc"
