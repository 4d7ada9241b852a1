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

} // namespace

void TestE2eEditAnswer::typingRightAfterOpeningLandsAtTheCaret_data()
{
    QTest::addColumn<int>("length");
    QTest::newRow("short") << 2000;
    // Several hundred kilobytes take the editor a while to lay out.
    QTest::newRow("long") << 300000;
}

void TestE2eEditAnswer::typingRightAfterOpeningLandsAtTheCaret()
{
    QFETCH(int, length);
    E2eSession session(QStringLiteral("editanswer%1").arg(length));
    E2E_START_WITH_SOURCES(session, QStringLiteral("edit.bzx"));
    const QString text = importedText(length);
    QVERIFY2(importText(session, text), qPrintable(session.error()));
    QTRY_COMPARE_WITH_TIMEOUT(storedText(session), text.trimmed(), TestWaits::generousMs);

    // The menu of the text, opened on a character of its first line.
    const ShownItem view = session.waitFor({{"className", "VelkaroTextEdit"}});
    QVERIFY(view.isValid());
    const QRectF box = session.characterBox(view, 10);
    QVERIFY(session.clickAt(QPointF(box.left() + 1, box.center().y()), {}, QStringLiteral("right")));
    QVERIFY(session.clickText(QStringLiteral("Edit Source Text")));

    // A click into the editor the moment it shows, and typing as soon as it takes keys, in
    // small bursts as the keys come. Wherever the caret was when it first took them, all
    // that is typed goes in there.
    const ShownItem editor = session.waitForName(QStringLiteral("answerTextEdit"));
    QVERIFY(editor.isValid());
    QVERIFY(session.click(editor));
    QVERIFY(session.waitForProperty(editor, QStringLiteral("readOnly"), false));
    const int caret = session.property(editor, QStringLiteral("cursorPosition")).toInt();
    QString typed;
    for (int burst = 0; burst < 150; ++burst) {
        const QString keys = QStringLiteral("k%1 ").arg(burst, 3, 10, QLatin1Char('0')).repeated(2);
        QVERIFY(session.type(keys));
        typed += keys;
    }
    QVERIFY(session.click(session.waitFor({{"text", "Save"}, {"className", "DialogButton"}})));
    QVERIFY(session.waitForNoDialog());

    QVERIFY2(caret >= 0 && caret <= text.length(), qPrintable(QString::number(caret)));
    QTRY_COMPARE_WITH_TIMEOUT(storedText(session), (text.left(caret) + typed + text.mid(caret)).trimmed(),
                              TestWaits::generousMs);
}

VELKARO_E2E_MAIN(TestE2eEditAnswer)
#include "tst_e2e_editanswer.moc"
