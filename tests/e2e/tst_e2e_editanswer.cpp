#include "e2emain.h"
#include "e2esession.h"
#include "questionanswer.h"
#include "testwaits.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

// The answer editor opened on an imported text, typed into at once, as a quick user does:
// what is typed lands where the caret was put, in the order typed, and nothing else changes.
class TestE2eEditAnswer : public QObject
{
    Q_OBJECT

private slots:
    void typingRightAfterOpeningLandsAtTheCaret_data();
    void typingRightAfterOpeningLandsAtTheCaret();
    void pasteKeepsTheCodingsAndMemosOnTheirWords_data();
    void pasteKeepsTheCodingsAndMemosOnTheirWords();
    void undoAfterALetterTypedOverALetterKeepsTheCoding();
};

namespace {

QString project(E2eSession &session)
{
    return session.documents() + QStringLiteral("/edit.bzx");
}

QString importedText(int length)
{
    QString text;
    for (int turn = 0; text.length() < length; ++turn)
        text += QStringLiteral("Anna: On day %1 we talked about the work and then went home.\n").arg(turn);
    return text.left(length);
}

bool importText(E2eSession &session, const QString &text)
{
    const QString file = session.documents() + QStringLiteral("/interview.txt");
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0)
        return false;
    out.close();
    return session.importSourceFile(file);
}

// The stored answer as the user reads it: its tags (body, bold, italic, underline) left out.
QString storedText(E2eSession &session)
{
    const QString stored = E2eSession::sql(project(session), QStringLiteral("SELECT answer FROM tbl_question_answer"));
    return QString(stored).remove(QRegularExpression(answerTagPattern)).trimmed();
}

// Where a long stored text first differs from the one expected, and where the typed text
// went: a comparison of two answers of 300,000 characters shows only their starts.
QString whereTheyPart(const QString &stored, const QString &expected, const QString &typed)
{
    int at = 0;
    while (at < stored.size() && at < expected.size() && stored.at(at) == expected.at(at))
        ++at;
    const auto around = [at](const QString &text) { return text.mid(qMax(0, at - 20), 80); };
    return QStringLiteral("stored (%1 characters) and expected (%2) part at %3: stored \"%4\", expected \"%5\"; "
                          "the typed text's start found in the stored text at %6")
            .arg(stored.size()).arg(expected.size()).arg(at).arg(around(stored), around(expected))
            .arg(stored.indexOf(typed.left(20)));
}

// The answer editor opened from the menu of the answer's view, once it takes keys.
ShownItem openEditor(E2eSession &session, const ShownItem &view)
{
    if (!session.click(session.refresh(view), QStringLiteral("right"))
        || !session.clickText(QStringLiteral("Edit Source Text")))
        return ShownItem();
    const ShownItem editor = session.waitForName(QStringLiteral("answerTextEdit"));
    if (!session.waitForDialogShown() || !session.waitForProperty(editor, QStringLiteral("readOnly"), false))
        return ShownItem();
    return editor;
}

} // namespace

void TestE2eEditAnswer::typingRightAfterOpeningLandsAtTheCaret_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("clickFirst");
    QTest::newRow("short") << 2000 << true;
    // Several hundred kilobytes take the editor a while to lay out.
    QTest::newRow("long") << 300000 << true;
    // Nothing in the dialog clicked: the keys still go to the editor, not behind the dialog.
    QTest::newRow("long, typed without a click") << 300000 << false;
}

void TestE2eEditAnswer::typingRightAfterOpeningLandsAtTheCaret()
{
    QFETCH(int, length);
    QFETCH(bool, clickFirst);
    E2eSession session(QStringLiteral("editanswer%1%2").arg(length).arg(clickFirst ? "" : "-noclick"));
    E2E_START_WITH_SOURCES(session, QStringLiteral("edit.bzx"));
    const QString text = importedText(length);
    QVERIFY2(importText(session, text), qPrintable(session.error()));
    QTRY_COMPARE_WITH_TIMEOUT(storedText(session), text.trimmed(), TestWaits::generousMs);

    // The menu of the text, opened on a character of its first line once it shows that line.
    const ShownItem view = session.waitFor({{"className", "VelkaroTextEdit"}, {"text", text.left(20)}, {"contains", true}});
    QVERIFY(view.isValid());
    const QRectF box = session.characterBox(view, 10);
    QVERIFY(session.clickAt(QPointF(box.left() + 1, box.center().y()), {}, QStringLiteral("right")));
    QVERIFY(session.clickText(QStringLiteral("Edit Source Text")));

    // A click into the editor the moment it shows, and typing as soon as it takes keys, in
    // small bursts as the keys come. Wherever the caret was when it first took them, all
    // that is typed goes in there.
    const ShownItem editor = session.waitForName(QStringLiteral("answerTextEdit"));
    QVERIFY(editor.isValid());
    if (clickFirst)
        QVERIFY(session.click(editor));
    QVERIFY(session.waitForProperty(editor, QStringLiteral("readOnly"), false));
    const int caret = session.property(editor, QStringLiteral("cursorPosition")).toInt();
    QString typed;
    for (int burst = 0; burst < 150; ++burst) {
        const QString keys = QStringLiteral("k%1 ").arg(burst, 3, 10, QLatin1Char('0')).repeated(2);
        QVERIFY(session.type(keys));
        typed += keys;
    }
    // What the editor showed when Save was pressed, kept should the test fail.
    session.grab(QStringLiteral("before-save"));
    QVERIFY(session.click(session.waitFor({{"text", "Save"}, {"className", "DialogButton"}})));
    QVERIFY(session.waitForNoDialog());

    QVERIFY2(caret >= 0 && caret <= text.length(), qPrintable(QString::number(caret)));
    const QString expected = (text.left(caret) + typed + text.mid(caret)).trimmed();
    QString stored;
    QTRY_VERIFY2_WITH_TIMEOUT((stored = storedText(session)) == expected,
                              qPrintable(whereTheyPart(stored, expected, typed.trimmed())), TestWaits::generousMs);
}

void TestE2eEditAnswer::pasteKeepsTheCodingsAndMemosOnTheirWords_data()
{
    // Where "We " is pasted, and the codings and the memo afterwards: as typing those
    // characters there leaves them ("start|length" by start).
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("codings");
    QTest::addColumn<QString>("memos");
    QTest::newRow("at the start of the answer") << 0 << QStringLiteral("3|6\n21|9") << QStringLiteral("3|6");
    QTest::newRow("at the start of the second paragraph") << 18 << QStringLiteral("0|6\n21|9") << QStringLiteral("0|6");
    QTest::newRow("in the middle of the first words") << 3 << QStringLiteral("0|9\n21|9") << QStringLiteral("0|9");
}

// "We " copied with Ctrl+C in the answer editor and pasted with Ctrl+V: the codings and the
// memo over the first words of each paragraph stay on their words.
void TestE2eEditAnswer::pasteKeepsTheCodingsAndMemosOnTheirWords()
{
    QFETCH(int, position);
    QFETCH(QString, codings);
    QFETCH(QString, memos);
    E2eSession session(QStringLiteral("paste%1").arg(position));
    E2E_START_WITH_SOURCES(session, QStringLiteral("edit.bzx"));
    const QString text = QStringLiteral("We met on Monday.\nWe talked at home.");
    const ShownItem trust = session.addZelbi(QStringLiteral("Trust"));
    QVERIFY2(trust.isValid(), qPrintable(session.error()));
    QVERIFY2(importText(session, text), qPrintable(session.error()));
    QTRY_COMPARE_WITH_TIMEOUT(storedText(session), text, TestWaits::generousMs);
    const ShownItem view = session.waitFor({{"className", "VelkaroTextEdit"}, {"text", "We talked"}, {"contains", true}});
    QVERIFY(view.isValid());
    const auto rows = [&session](const QString &table) {
        return E2eSession::sql(project(session), QStringLiteral("SELECT start, length FROM %1 ORDER BY start").arg(table));
    };

    // "We met" and "We talked" coded, a memo over "We met".
    QVERIFY(session.dragText(view, 0, 6, trust.center()));
    QTRY_COMPARE_WITH_TIMEOUT(rows(QStringLiteral("tbl_highlight")), QStringLiteral("0|6"), TestWaits::generousMs);
    QVERIFY(session.dragText(session.refresh(view), 18, 27, session.refresh(trust).center()));
    QTRY_COMPARE_WITH_TIMEOUT(rows(QStringLiteral("tbl_highlight")), QStringLiteral("0|6\n18|9"), TestWaits::generousMs);
    const ShownItem column = session.openMemosPanel();
    QVERIFY(column.isValid());
    QVERIFY(session.dragText(session.refresh(view), 0, 6, column.center()));
    QTRY_COMPARE_WITH_TIMEOUT(rows(QStringLiteral("tbl_memo")), QStringLiteral("0|6"), TestWaits::generousMs);

    // Copied and pasted as a user does.
    const ShownItem editor = openEditor(session, view);
    QVERIFY(editor.isValid());
    const auto cursorBefore = [&](int at) {
        const QRectF box = session.characterBox(editor, at);
        return session.clickAt(QPointF(box.left() + 1, box.center().y()));
    };
    QVERIFY(cursorBefore(0));
    for (int i = 0; i < 3; ++i)
        QVERIFY(session.key(QStringLiteral("Right"), {QStringLiteral("shift")}));
    QVERIFY(session.key(QStringLiteral("C"), {QStringLiteral("ctrl")}));
    if (position == 0)
        QVERIFY(session.key(QStringLiteral("Home"), {QStringLiteral("ctrl")}));
    else
        QVERIFY(cursorBefore(position));
    QVERIFY(session.waitForProperty(editor, QStringLiteral("cursorPosition"), position));
    QVERIFY(session.key(QStringLiteral("V"), {QStringLiteral("ctrl")}));
    const QString pasted = text.left(position) + QStringLiteral("We ") + text.mid(position);
    QVERIFY(session.waitForProperty(editor, QStringLiteral("length"), pasted.length()));
    QVERIFY(session.click(session.waitFor({{"text", "Save"}, {"className", "DialogButton"}})));
    QVERIFY(session.waitForNoDialog());

    QTRY_COMPARE_WITH_TIMEOUT(storedText(session), pasted, TestWaits::generousMs);
    QTRY_COMPARE_WITH_TIMEOUT(rows(QStringLiteral("tbl_highlight")), codings, TestWaits::generousMs);
    QCOMPARE(rows(QStringLiteral("tbl_memo")), memos);
    for (const QString &line : pasted.split(QLatin1Char('\n')))
        QVERIFY(session.waitFor({{"className", "VelkaroTextEdit"}, {"text", line}, {"contains", true}}).isValid());
}

// A letter typed over a selected letter moves no character, yet it is a step of the editor's
// undo: the undo of a later edit brings back the coding and the memo of that step, not those
// the editor opened with.
void TestE2eEditAnswer::undoAfterALetterTypedOverALetterKeepsTheCoding()
{
    E2eSession session(QStringLiteral("undoletter"));
    E2E_START_WITH_SOURCES(session, QStringLiteral("edit.bzx"));
    const QString text = QStringLiteral("We trusted them at first.");
    const ShownItem trust = session.addZelbi(QStringLiteral("Trust"));
    QVERIFY2(trust.isValid(), qPrintable(session.error()));
    QVERIFY2(importText(session, text), qPrintable(session.error()));
    QTRY_COMPARE_WITH_TIMEOUT(storedText(session), text, TestWaits::generousMs);
    const ShownItem view = session.waitFor({{"className", "VelkaroTextEdit"}, {"text", "trusted"}, {"contains", true}});
    QVERIFY(view.isValid());
    const auto rows = [&session](const QString &table) {
        return E2eSession::sql(project(session), QStringLiteral("SELECT start, length FROM %1 ORDER BY start").arg(table));
    };

    // "trusted" coded, a memo over "them".
    QVERIFY(session.dragText(view, 3, 10, trust.center()));
    QTRY_COMPARE_WITH_TIMEOUT(rows(QStringLiteral("tbl_highlight")), QStringLiteral("3|7"), TestWaits::generousMs);
    const ShownItem column = session.openMemosPanel();
    QVERIFY(column.isValid());
    QVERIFY(session.dragText(session.refresh(view), 11, 15, column.center()));
    QTRY_COMPARE_WITH_TIMEOUT(rows(QStringLiteral("tbl_memo")), QStringLiteral("11|4"), TestWaits::generousMs);

    const ShownItem editor = openEditor(session, view);
    QVERIFY(editor.isValid());
    // The keys go to the editor once it is clicked into.
    const QRectF end = session.characterBox(editor, text.length() - 1);
    QVERIFY(session.clickAt(QPointF(end.right() - 1, end.center().y())));
    QVERIFY(session.key(QStringLiteral("Home"), {QStringLiteral("ctrl")}));
    QVERIFY(session.waitForProperty(editor, QStringLiteral("cursorPosition"), 0));
    QVERIFY(session.type(QStringLiteral("A ")));
    QVERIFY(session.key(QStringLiteral("Right")));
    QVERIFY(session.key(QStringLiteral("Right"), {QStringLiteral("shift")}));
    QVERIFY(session.type(QStringLiteral("x")));
    QVERIFY(session.key(QStringLiteral("Home"), {QStringLiteral("ctrl")}));
    QVERIFY(session.type(QStringLiteral("B ")));
    QVERIFY(session.waitForProperty(editor, QStringLiteral("length"), text.length() + 4));
    QVERIFY(session.key(QStringLiteral("Z"), {QStringLiteral("ctrl")}));
    QVERIFY(session.waitForProperty(editor, QStringLiteral("length"), text.length() + 2));
    QVERIFY(session.click(session.waitFor({{"text", "Save"}, {"className", "DialogButton"}})));
    QVERIFY(session.waitForNoDialog());

    QTRY_COMPARE_WITH_TIMEOUT(storedText(session), QStringLiteral("A Wx trusted them at first."), TestWaits::generousMs);
    QTRY_COMPARE_WITH_TIMEOUT(rows(QStringLiteral("tbl_highlight")), QStringLiteral("5|7"), TestWaits::generousMs);
    QCOMPARE(rows(QStringLiteral("tbl_memo")), QStringLiteral("13|4"));
}

VELKARO_E2E_MAIN(TestE2eEditAnswer)
#include "tst_e2e_editanswer.moc"
