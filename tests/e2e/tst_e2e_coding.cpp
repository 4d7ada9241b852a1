/*
 * End-to-end tests that drive the running program through an E2eSession as a user would, with
 * drags, clicks, keys and menus. Each test starts its own named session on the project coding.bzx.
 * Each then checks two things: what is shown, by grabbing the window and counting pixels near a
 * colour, and what the project file holds, by SQL queries whose rows come back as text. The
 * helpers in the anonymous namespace build the project path, read counts and colours from it, and
 * turn character positions of a text view into screen areas and drag selections. Many checks poll
 * with QTRY_* up to TestWaits::generousMs, because the program stores and repaints after the
 * action returns.
 */
#include "e2emain.h"
#include "e2esession.h"
#include "testwaits.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QTest>

// Coding as a user codes beyond the plain drag onto a circle: into a new zelbi, overlapping
// codings, by shortcut key; and what goes with a coded source: properties and search.
class TestE2eCoding : public QObject
{
    Q_OBJECT

private slots:
    void textDroppedOnTheNewZelbiButtonIsCodedIntoANewZelbi();
    void overlappingCodingsShowTheOverlapColour();
    void shortcutKeyCodesTheSelection();
    void quickPropertyTagsTheSource();
    void searchMarksTheTermInItsQuotes();
    void editedTextKeepsItsCodings();
    void memoKeepsWhatIsTyped();
    void undoKeysReachTheProjectAfterAMemoIsRedone();
    void reportDrawsTheCanvas();
};

namespace {

// Path of the project each test opens: the session's documents folder plus coding.bzx, the same
// name passed to E2E_START_WITH_SOURCES. Every SQL check goes through it.
QString project(E2eSession &session)
{
    return session.documents() + QStringLiteral("/coding.bzx");
}

// Row count of tbl_highlight as the text sql returns, so tests compare it with strings such as
// "1", not with ints.
QString highlightCount(E2eSession &session)
{
    return E2eSession::sql(project(session), QStringLiteral("SELECT COUNT(*) FROM tbl_highlight"));
}

// The colour the program stored for the zelbi with this title, read back so pixel checks use the
// colour the program chose rather than a fixed one.
QColor zelbiColour(E2eSession &session, const QString &title)
{
    return QColor(E2eSession::sql(project(session),
                                  QStringLiteral("SELECT color FROM tbl_zelbi WHERE title = '%1'").arg(title)));
}

// The area a character of a text view covers on the screen: from its cursor position to the next one.
QRect characterArea(E2eSession &session, const ShownItem &view, int position)
{
    // The width comes from the left edge of the next cursor position, not from the box's own
    // width, so the area reaches up to where the next character starts.
    const QRectF box = session.characterBox(view, position);
    const QRectF next = session.characterBox(view, position + 1);
    // toAlignedRect widens to whole pixels and adjusted then trims one pixel on each side, keeping
    // antialiased edges and neighbours out: x from 100.4 to 108.6 aligns to 100..108, then trims
    // to 101..107.
    return QRectF(box.left(), box.top(), next.left() - box.left(), box.height()).toAlignedRect().adjusted(1, 1, -1, -1);
}

// Selects characters [start, end) of a text view by dragging over them.
bool select(E2eSession &session, const ShownItem &view, int start, int end)
{
    const QRectF first = session.characterBox(view, start);
    const QRectF last = session.characterBox(view, end);
    // The press lands one pixel inside the first character and the release one pixel before the
    // end character, both at mid-row, so the drag takes neither the character before start nor the
    // one at end.
    return session.drag(QPointF(first.left() + 1, first.center().y()), QPointF(last.left() - 1, last.center().y()), 6);
}

// Text of the memo row; the tests that read it hold a single memo at that moment.
QString memoContent(E2eSession &session)
{
    return E2eSession::sql(project(session), QStringLiteral("SELECT content FROM tbl_memo"));
}

} // namespace

void TestE2eCoding::textDroppedOnTheNewZelbiButtonIsCodedIntoANewZelbi()
{
    E2eSession session(QStringLiteral("codenew"));
    E2E_START_WITH_SOURCES(session, QStringLiteral("coding.bzx"));
    // The shown text view of the new source; when it is invalid, the session's error text says
    // why.
    const ShownItem view = session.addSource(QStringLiteral("hello world"));
    QVERIFY2(view.isValid(), qPrintable(session.error()));
    const ShownItem button = session.waitForName(QStringLiteral("newZelbiButton"));
    // Characters 6 to 10 of "hello world" are "world", dropped on the button instead of on a
    // circle.
    QVERIFY(session.dragText(view, 6, 11, button.center()));

    // The properties come at once, not after the button's usual second: they are asked for
    // by the time the drop has been taken, which the drag waits for. (Timing the dialog's
    // arrival instead failed whenever a busy machine took a second to show it.)
    QVERIFY(session.central(QStringLiteral("showPreferencesDialogForZelbi")).toInt() > 0);
    QVERIFY2(session.waitForText(QStringLiteral("Zelbi Properties")).isValid(), qPrintable(session.error()));
    // The new zelbi appears as a circle whose label reads Untitled.
    QVERIFY(session.waitFor({{"text", "Untitled"}, {"className", "CircleLabel"}}).isValid());
    // sql joins a row's columns with "|": one highlight starting at 6 with length 5, which is
    // exactly "world", under the zelbi Untitled.
    QCOMPARE(E2eSession::sql(project(session), QStringLiteral("SELECT h.start, h.length, z.title FROM tbl_highlight h "
                                                             "JOIN tbl_zelbi z ON z.zelbiId = h.zelbiId")),
             QStringLiteral("6|5|Untitled"));
    // The undo button is found once here; its position is reused for the hover, and it is
    // refreshed before the click.
    const ShownItem undo = session.waitForName(QStringLiteral("Undo"));

    QVERIFY(session.click(session.waitFor({{"objectName", "saveButton"}, {"text", "Save"}})));
    QVERIFY(session.waitForNoDialog());
    // Undo's tooltip, in the status bar while the pointer rests on it, names the one step.
    QVERIFY(session.moveTo(undo.center(), 4));
    // The tooltip names a single step, so the new zelbi and its coding were recorded as one
    // undoable action.
    QVERIFY2(session.waitForText(QStringLiteral("Code into new Zelbi.")).isValid(), qPrintable(session.error()));
    const QColor colour = zelbiColour(session, QStringLiteral("Untitled"));
    // Character 7 is the "o" of "world", inside the coded span, so some of its pixels must carry
    // the zelbi's colour.
    QVERIFY(E2eSession::pixelsLike(session.grab(QStringLiteral("coded")), characterArea(session, view, 7), colour) > 0);

    // One undo takes both back.
    QVERIFY(session.click(session.refresh(undo)));
    QVERIFY(session.waitUntilGone({{"text", "Untitled"}, {"className", "CircleLabel"}}));
    // Both the zelbi row and the highlight row are gone, and character 7 no longer shows the
    // colour.
    QCOMPARE(E2eSession::sql(project(session), QStringLiteral("SELECT COUNT(*) FROM tbl_zelbi")), QStringLiteral("0"));
    QCOMPARE(highlightCount(session), QStringLiteral("0"));
    QVERIFY(E2eSession::pixelsLike(session.grab(QStringLiteral("undone")), characterArea(session, view, 7), colour) == 0);
}

void TestE2eCoding::overlappingCodingsShowTheOverlapColour()
{
    E2eSession session(QStringLiteral("overlap"));
    E2E_START_WITH_SOURCES(session, QStringLiteral("coding.bzx"));
    const ShownItem a = session.addZelbi(QStringLiteral("A"));
    const ShownItem b = session.addZelbi(QStringLiteral("B"));
    const ShownItem view = session.addSource(QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
    QVERIFY2(a.isValid() && b.isValid() && view.isValid(), qPrintable(session.error()));
    // A codes characters 0 to 9 (a to j), and B codes 5 to 14 (f to o); 5 to 9 lie under both.
    QVERIFY(session.dragText(view, 0, 10, a.center()));
    // The first highlight must be stored before the second drag starts, so the two codings are
    // made one after the other.
    QTRY_COMPARE_WITH_TIMEOUT(highlightCount(session), QStringLiteral("1"), TestWaits::generousMs);
    QVERIFY(session.dragText(view, 5, 15, b.center()));
    QTRY_COMPARE_WITH_TIMEOUT(highlightCount(session), QStringLiteral("2"), TestWaits::generousMs);
    // Clicked away, so no selection paints over the text.
    QVERIFY(session.clickAt(session.characterBox(view, 20).center()));

    const QColor colourA = zelbiColour(session, QStringLiteral("A"));
    const QColor colourB = zelbiColour(session, QStringLiteral("B"));
    // The colour expected on coded text, given as it stands and compared with tolerance 12.
    const QColor overlap(QStringLiteral("#375687"));
    const QImage shown = session.grab(QStringLiteral("overlap"));
    // Every character from 0 to 14, coded by one zelbi or by both, must show this colour and
    // neither zelbi's own colour; the white check is meant to hit the glyph itself.
    for (int position = 0; position < 15; ++position) {
        const QRect area = characterArea(session, view, position);
        QVERIFY2(E2eSession::pixelsLike(shown, area, overlap, 12) > 0, qPrintable(QString::number(position)));
        QVERIFY2(E2eSession::pixelsLike(shown, area, colourA, 12) == 0 && E2eSession::pixelsLike(shown, area, colourB, 12) == 0,
                 qPrintable(QString::number(position)));
        if (position != 8 && position != 9 && position != 11) // i, j, l: too thin to count on a white pixel
            QVERIFY2(E2eSession::pixelsLike(shown, area, Qt::white, 40) > 0, qPrintable(QString::number(position)));
    }
    // Character 17 ("r") lies outside both codings, so it carries none of the colour.
    QCOMPARE(E2eSession::pixelsLike(shown, characterArea(session, view, 17), overlap, 12), 0);

    // Pointing at A's bar paints A's whole span in A's colour.
    const ShownItem bar = session.waitFor({{"className", "HighlightsBar"}});
    QVERIFY(bar.isValid());
    ShownItem barOfA;
    // Among the rectangles under the bar, the one whose colour property equals A's colour is A's
    // bar; if several match, the last one found is kept.
    for (const ShownItem &rectangle : session.find({{"className", "QQuickRectangle"}, {"under", bar.handle}})) {
        if (QColor(session.property(rectangle, QStringLiteral("color")).toString()) == colourA)
            barOfA = rectangle;
    }
    QVERIFY(barOfA.isValid());
    QVERIFY(session.moveTo(barOfA.center(), 4));
    // The hover repaint comes after the move, so the grab is repeated until character 7, under
    // both codings, shows A's colour.
    QTRY_VERIFY_WITH_TIMEOUT(E2eSession::pixelsLike(session.grab(QStringLiteral("hovered")), characterArea(session, view, 7), colourA, 12) > 0,
        TestWaits::generousMs);
    const QImage hovered = session.grab(QStringLiteral("hovered"));
    // 0 is coded by A alone, while 5 and 9 are coded by both; all lie in A's span, so all must
    // show A's colour.
    for (int position : {0, 5, 9})
        QVERIFY2(E2eSession::pixelsLike(hovered, characterArea(session, view, position), colourA, 12) > 0, qPrintable(QString::number(position)));
}

void TestE2eCoding::shortcutKeyCodesTheSelection()
{
    E2eSession session(QStringLiteral("shortcut"));
    E2E_START_WITH_SOURCES(session, QStringLiteral("coding.bzx"));
    QVERIFY(session.addZelbi(QStringLiteral("Trust")).isValid());
    const ShownItem view = session.addSource(QStringLiteral("hello world"));
    QVERIFY2(view.isValid(), qPrintable(session.error()));

    // The editor is reached from the Settings menu, and the test waits until its dialog is fully
    // shown before looking for rows.
    QVERIFY(session.chooseFromMenu(QStringLiteral("Settings"), QStringLiteral("Zelbi Coding Shortcut Keys")));
    QVERIFY(session.waitForText(QStringLiteral("Zelbi Shortcut Key Editor")).isValid());
    QVERIFY(session.waitForDialogShown());
    // The key's combo is the one beside its label.
    const ShownItem label = session.waitForText(QStringLiteral("Key\t<b>A</b>:"));
    QVERIFY(label.isValid());
    ShownItem combo;
    for (const ShownItem &shown : session.find({{"objectName", "zelbiCombo"}})) {
        // A combo counts as the one on the label's row when its centre lies within one label
        // height of the label's centre; if none does, combo stays invalid and the click fails.
        if (qAbs(shown.center().y() - label.center().y()) < label.box.height())
            combo = shown;
    }
    QVERIFY(session.click(combo));
    QVERIFY2(session.click(session.waitForPopupEntry(QStringLiteral("Trust"))), qPrintable(session.error()));
    // The choice is stored in tbl_zelbi_shortcut_key as soon as it is picked, before OK is
    // pressed.
    QTRY_COMPARE_WITH_TIMEOUT(E2eSession::sql(project(session), QStringLiteral("SELECT k.shortcutKey, z.title FROM "
                                                                              "tbl_zelbi_shortcut_key k JOIN tbl_zelbi z "
                                                                              "ON z.zelbiId = k.zelbiId")),
                              QStringLiteral("A|Trust"), TestWaits::generousMs);
    QVERIFY(session.click(session.waitFor({{"objectName", "okButton"}, {"text", "OK"}})));
    QVERIFY(session.waitForNoDialog());

    QVERIFY(select(session, view, 6, 11));
    // The key is sent by name, without modifiers, with "a" as its text.
    QVERIFY(session.key(QStringLiteral("A"), {}, QStringLiteral("a")));
    QTRY_COMPARE_WITH_TIMEOUT(highlightCount(session), QStringLiteral("1"), TestWaits::generousMs);
    QCOMPARE(E2eSession::sql(project(session), QStringLiteral("SELECT h.start, h.length, z.title FROM tbl_highlight h "
                                                             "JOIN tbl_zelbi z ON z.zelbiId = h.zelbiId")),
             QStringLiteral("6|5|Trust"));
    // "world" is 5 of the 11 characters: 5/11 is 45.45 percent, shown as 45%, with this source the
    // only one counted.
    QVERIFY(session.waitForText(QStringLiteral("Source Coded: 45% (45% total)")).isValid());

    // Ctrl+a is no shortcut.
    QVERIFY(select(session, view, 0, 5));
    // Ctrl+A is sent twice, with the text "a" and with the control character U+0001 that Ctrl+A
    // types, so that neither form codes.
    QVERIFY(session.key(QStringLiteral("A"), {QStringLiteral("ctrl")}, QStringLiteral("a")));
    QVERIFY(session.key(QStringLiteral("A"), {QStringLiteral("ctrl")}, QStringLiteral("\u0001")));
    // Neither the percentage nor the highlight count has moved.
    QVERIFY(session.waitForText(QStringLiteral("Source Coded: 45% (45% total)")).isValid());
    QCOMPARE(highlightCount(session), QStringLiteral("1"));
}

void TestE2eCoding::quickPropertyTagsTheSource()
{
    E2eSession session(QStringLiteral("quickproperty"));
    E2E_START_WITH_SOURCES(session, QStringLiteral("coding.bzx"));
    QVERIFY(session.addSource(QStringLiteral("hello world")).isValid());
    // Clicking the U+2139 sign slides in the metadata panel.
    QVERIFY(session.clickText(QStringLiteral("\u2139")));
    // The panel's own "+", not the tab bar's, once the panel has slid in.
    const ShownItem panel = session.waitFor({{"className", "MetadataPanel"}});
    QVERIFY(panel.isValid());
    // The page stack stops being busy once the slide ends; before that, the "+" found could be in
    // the wrong place.
    QVERIFY(session.waitForProperty(session.waitFor({{"className", "PageStack"}}), QStringLiteral("busy"), false));
    // Opens the editor, types the name Age, moves to the value field with Tab and types 30; the &&
    // chain stops at the first step that fails and returns false.
    const auto addProperty = [&session, &panel] {
        return session.click(session.waitFor({{"text", "+"}, {"className", "Button"}, {"under", panel.handle}})) && session.waitForDialogShown()
                && session.waitForText(QStringLiteral("Quick Property Editor")).isValid()
                && session.type(QStringLiteral("Age")) && session.key(QStringLiteral("Tab"))
                && session.type(QStringLiteral("30"));
    };
    QVERIFY(addProperty());
    QVERIFY(session.clickText(QStringLiteral("OK")));
    QVERIFY(session.waitForNoDialog());
    // The value 30 is now shown for the source.
    QVERIFY2(session.waitForText(QStringLiteral("30")).isValid(), qPrintable(session.error()));

    // The same name and value a second time are refused, with the message shown and OK disabled.
    QVERIFY(addProperty());
    QVERIFY(session.waitForText(QStringLiteral("Value already exists!")).isValid());
    QVERIFY(!session.waitFor({{"text", "OK"}, {"className", "Button"}}).enabled);
    // Only the first value reached tbl_source_metadata_value.
    QCOMPARE(E2eSession::sql(project(session), QStringLiteral("SELECT COUNT(*) FROM tbl_source_metadata_value")),
             QStringLiteral("1"));
}

void TestE2eCoding::searchMarksTheTermInItsQuotes()
{
    E2eSession session(QStringLiteral("search"));
    E2E_START_WITH_SOURCES(session, QStringLiteral("coding.bzx"));
    const ShownItem view = session.addSource(QStringLiteral("hello world"));
    QVERIFY2(view.isValid(), qPrintable(session.error()));
    // Clicking the U+2315 sign opens the search panel.
    QVERIFY(session.clickText(QStringLiteral("\u2315")));
    QVERIFY(session.waitForText(QStringLiteral("Search Results")).isValid());
    // The text field inside the search panel, not some other field in the window.
    const ShownItem field = session.waitFor({{"className", "TextField"}, {"under", session.waitFor({{"className", "SearchPanel"}}).handle}});
    QVERIFY(session.typeInto(field, QStringLiteral("world")));
    QVERIFY(session.key(QStringLiteral("Return")));

    // The quote: "world" in the mark's colour, "hello" not.
    ShownItem quote;
    QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                // The quote is another text view of the same class holding "world"; the source's
                // own view is skipped by its handle.
                for (const ShownItem &shown : session.find({{"className", "VelkaroTextEdit"}, {"text", "world"}, {"contains", true}})) {
                    if (shown.handle != view.handle)
                        quote = shown;
                }
                return quote.isValid();
            }(), TestWaits::generousMs);
    const QColor mark(QStringLiteral("orange"));
    // "world" is the last five characters of the quote, so at is its "w" and at+1 its "o": for a
    // quote "hello world" of length 11, at is 6 and the check falls on 7.
    const int at = session.property(quote, QStringLiteral("length")).toInt() - 5;
    // Once the results have faded in.
    QTRY_VERIFY_WITH_TIMEOUT(E2eSession::pixelsLike(session.grab(QStringLiteral("results")), characterArea(session, quote, at + 1), mark, 30) > 0,
        TestWaits::generousMs);
    // Position 1 lies in "hello"; even with the wider tolerance 60, none of it may be in the
    // mark's colour.
    QCOMPARE(E2eSession::pixelsLike(session.grab(QStringLiteral("results")), characterArea(session, quote, 1), mark, 60), 0);

    // The history entry is the term followed by the search's flags, exactly as the list shows it.
    const QString entry = QStringLiteral("Term: world | ALL: Y | WW: N | SYN: N | ALT: N | CTO: N");
    const ShownItem history = session.waitForName(QStringLiteral("searchHistory"));
    QVERIFY(session.click(history));
    // Chosen, the entry runs its search again.
    QVERIFY2(session.click(session.waitForPopupEntry(entry)), qPrintable(session.error()));
    // The history popup closes once the entry has been chosen.
    QVERIFY(session.waitUntilGone({{"text", entry}}));

    // Blanks are nothing to search for: the history keeps one entry, the quote stays.
    QVERIFY(session.typeInto(session.refresh(field), QStringLiteral("   ")));
    QVERIFY(session.key(QStringLiteral("Return")));
    QVERIFY(session.click(history));
    QVERIFY(session.waitForPopupEntry(entry).isValid());
    // Neither the untrimmed term nor an empty term was added to the history.
    QVERIFY(!session.isShown({{"text", "Term:    | ALL: Y | WW: N | SYN: N | ALT: N | CTO: N"}}));
    QVERIFY(!session.isShown({{"text", "Term:  | ALL: Y | WW: N | SYN: N | ALT: N | CTO: N"}}));
    QVERIFY(session.click(session.waitForPopupEntry(entry)));
    QVERIFY(session.waitUntilGone({{"text", entry}}));
    // After the entry ran again, the quote is still visible.
    QVERIFY(session.refresh(quote).visible);
}

void TestE2eCoding::editedTextKeepsItsCodings()
{
    E2eSession session(QStringLiteral("editcoded"));
    E2E_START_WITH_SOURCES(session, QStringLiteral("coding.bzx"));
    const ShownItem trust = session.addZelbi(QStringLiteral("Trust"));
    const ShownItem view = session.addSource(QStringLiteral("hello world"));
    QVERIFY2(trust.isValid() && view.isValid(), qPrintable(session.error()));
    // "world" (6 to 10) is coded by Trust before the text is edited.
    QVERIFY(session.dragText(view, 6, 11, trust.center()));
    QTRY_COMPARE_WITH_TIMEOUT(E2eSession::sql(project(session), QStringLiteral("SELECT start, length FROM tbl_highlight")),
                              QStringLiteral("6|5"), TestWaits::generousMs);

    // The right-click menu offers the text editor.
    QVERIFY(session.click(view, QStringLiteral("right")));
    QVERIFY(session.clickText(QStringLiteral("Edit Source Text")));
    const ShownItem editor = session.waitForName(QStringLiteral("answerTextEdit"));
    QVERIFY(session.waitForDialogShown());
    // A click one pixel inside a character's left edge puts the cursor just before that character.
    const auto cursorBefore = [&](int position) {
        const QRectF box = session.characterBox(editor, position);
        return session.clickAt(QPointF(box.left() + 1, box.center().y()));
    };
    // "big " before "world"; ten characters cut to the clipboard and pasted inside "world".
    QVERIFY(cursorBefore(6));
    QVERIFY(session.type(QStringLiteral("big ")));
    // After the digits the text is "hello big 0123456789world"; ten Shift+Left steps select the
    // digits and Ctrl+X cuts them, leaving "hello big world".
    QVERIFY(session.type(QStringLiteral("0123456789")));
    for (int i = 0; i < 10; ++i)
        QVERIFY(session.key(QStringLiteral("Left"), {QStringLiteral("shift")}));
    QVERIFY(session.key(QStringLiteral("X"), {QStringLiteral("ctrl")}));
    // Position 12 is the "r" in "hello big world", so the paste lands between "wo" and "rld".
    QVERIFY(cursorBefore(12));
    QVERIFY(session.key(QStringLiteral("V"), {QStringLiteral("ctrl")}));
    // The result is "hello big wo0123456789rld": 15 characters of the old text plus 10 digits, 25
    // in all.
    QCOMPARE(session.property(editor, QStringLiteral("length")).toInt(), 25);
    QVERIFY(session.click(session.waitFor({{"text", "Save"}, {"className", "DialogButton"}})));
    QVERIFY(session.waitForNoDialog());

    // The coding moved to start 10, where "world" now begins after "big ", and grew to 15, the
    // five letters plus the ten digits pasted inside.
    QTRY_COMPARE_WITH_TIMEOUT(E2eSession::sql(project(session), QStringLiteral("SELECT start, length FROM tbl_highlight")),
                              QStringLiteral("10|15"), TestWaits::generousMs);
    const ShownItem edited = session.waitFor({{"className", "VelkaroTextEdit"}, {"text", "hello big wo0123456789rld"},
                                              {"contains", true}});
    QVERIFY2(edited.isValid(), qPrintable(session.error()));
    const QColor colour = zelbiColour(session, QStringLiteral("Trust"));
    const QImage shown = session.grab(QStringLiteral("edited"));
    // 10 is the "w" and 24 the final "d", both coded; 7 is the "i" of "big", left uncoded.
    QVERIFY(E2eSession::pixelsLike(shown, characterArea(session, edited, 10), colour) > 0);
    QVERIFY(E2eSession::pixelsLike(shown, characterArea(session, edited, 24), colour) > 0);
    QCOMPARE(E2eSession::pixelsLike(shown, characterArea(session, edited, 7), colour), 0);

    // One undo brings back the text and its coding.
    QVERIFY(session.key(QStringLiteral("Z"), {QStringLiteral("ctrl")}));
    QTRY_COMPARE_WITH_TIMEOUT(E2eSession::sql(project(session), QStringLiteral("SELECT start, length FROM tbl_highlight")),
                              QStringLiteral("6|5"), TestWaits::generousMs);
    QVERIFY(session.waitUntilGone({{"className", "VelkaroTextEdit"}, {"text", "big"}, {"contains", true}}));
}

void TestE2eCoding::memoKeepsWhatIsTyped()
{
    E2eSession session(QStringLiteral("memo"));
    E2E_START_WITH_SOURCES(session, QStringLiteral("coding.bzx"));
    const ShownItem view = session.addSource(QStringLiteral("hello world"));
    QVERIFY2(view.isValid(), qPrintable(session.error()));
    QVERIFY(session.addSource(QStringLiteral("second source")).isValid());
    // Counts the memo rows in the project.
    const auto memoCount = [&session] {
        return E2eSession::sql(project(session), QStringLiteral("SELECT COUNT(*) FROM tbl_memo"));
    };
    // Clicks the source's title inside the tab bar, not text of the same name elsewhere.
    const auto showSource = [&session](const QString &title) {
        return session.click(session.waitFor({{"text", title}, {"under", session.waitFor({{"className", "TabBar"}}).handle}}));
    };
    QVERIFY(showSource(QStringLiteral("Source 1")));
    ShownItem first = session.waitFor({{"className", "VelkaroTextEdit"}, {"text", "hello world"}, {"contains", true}});
    QVERIFY(first.isValid());

    const ShownItem column = session.openMemosPanel();
    QVERIFY(column.isValid());
    // Dropping "hello" on the memos column creates a memo for that span.
    QVERIFY(session.dragText(first, 0, 5, column.center()));
    const ShownItem note = session.waitFor({{"className", "MemoItem"}});
    QVERIFY2(note.isValid(), qPrintable(session.error()));
    QTRY_COMPARE_WITH_TIMEOUT(memoCount(), QStringLiteral("1"), TestWaits::generousMs);
    const ShownItem editor = session.waitFor({{"className", "QQuickTextEdit"}, {"under", note.handle}});
    // The new note's editor takes focus by itself, and typing before that would go elsewhere.
    QVERIFY(session.waitForProperty(editor, QStringLiteral("activeFocus"), true));
    QVERIFY(session.type(QStringLiteral("a note")));
    const QImage shown = session.grab(QStringLiteral("memo"));
    const QRect noteArea = session.refresh(note).box.toAlignedRect();
    // More than a third of the note's area must be near the given colour, tolerance 30: for a 100
    // by 60 note, over 2000 pixels.
    QVERIFY(E2eSession::pixelsLike(shown, noteArea, QColor(QStringLiteral("#fff201")), 30) > noteArea.width() * noteArea.height() / 3);

    // Another tab and back: the note still says it.
    QVERIFY(showSource(QStringLiteral("Source 2")));
    // The memo belongs to Source 1, so it is not shown on Source 2.
    QVERIFY(session.waitUntilGone({{"className", "MemoItem"}}));
    QVERIFY(showSource(QStringLiteral("Source 1")));
    QVERIFY(session.waitFor({{"className", "QQuickTextEdit"}, {"text", "a note"}}).isValid());
    // Coming back, the note shows the typed text, and the project holds the same text.
    QCOMPARE(memoContent(session), QStringLiteral("a note"));

    // "Remove Memo" takes it out of the file.
    QVERIFY(session.click(session.waitFor({{"className", "MemoItem"}}), QStringLiteral("right")));
    QVERIFY(session.click(session.waitForPopupEntry(QStringLiteral("Remove Memo"))));
    QVERIFY(session.waitUntilGone({{"className", "MemoItem"}}));
    QTRY_COMPARE_WITH_TIMEOUT(memoCount(), QStringLiteral("0"), TestWaits::generousMs);

    // Typed and the window closed at once: the text is kept.
    first = session.waitFor({{"className", "VelkaroTextEdit"}, {"text", "hello world"}, {"contains", true}});
    QVERIFY(session.dragText(first, 6, 11, session.refresh(column).center()));
    const ShownItem second = session.waitFor({{"className", "MemoItem"}});
    QVERIFY(session.waitForProperty(session.waitFor({{"className", "QQuickTextEdit"}, {"under", second.handle}}),
                                    QStringLiteral("activeFocus"), true));
    QVERIFY(session.type(QStringLiteral("kept")));
    // It starts at -1 so that an exit code which is never set fails the comparison.
    int exitCode = -1;
    // The window is closed straight after typing, with no pause to let the note be stored first.
    QVERIFY(session.closeAndWait(&exitCode));
    QCOMPARE(exitCode, 0);
    // The memo is kept with its span, "world" at 6 with length 5, and its text.
    QCOMPARE(E2eSession::sql(project(session), QStringLiteral("SELECT start, length, content FROM tbl_memo")),
             QStringLiteral("6|5|kept"));
}

// A memo's text typed, then undone and redone with the keys: every Ctrl+Z and Ctrl+Y
// reaches the project's undo, however often the memo's text changed under them, and the
// note shows what the project holds. A press on the canvas ended the typing, so no text
// field is being edited.
void TestE2eCoding::undoKeysReachTheProjectAfterAMemoIsRedone()
{
    E2eSession session(QStringLiteral("memoundo"));
    E2E_START_WITH_SOURCES(session, QStringLiteral("coding.bzx"));
    const ShownItem view = session.addSource(QStringLiteral("hello world"));
    QVERIFY2(view.isValid(), qPrintable(session.error()));
    const ShownItem column = session.openMemosPanel();
    QVERIFY(column.isValid());
    QVERIFY(session.dragText(view, 0, 5, column.center()));
    const ShownItem note = session.waitFor({{"className", "MemoItem"}});
    QVERIFY2(note.isValid(), qPrintable(session.error()));
    const ShownItem editor = session.waitFor({{"className", "QQuickTextEdit"}, {"under", note.handle}});
    QVERIFY(session.waitForProperty(editor, QStringLiteral("activeFocus"), true));
    QVERIFY(session.type(QStringLiteral("a note")));
    // The click on the canvas ends the typing, so the keys that follow go to the project's undo,
    // not to a text field.
    QVERIFY(session.click(session.waitFor({{"className", "ZelbiCanvas"}})));
    QTRY_COMPARE_WITH_TIMEOUT(memoContent(session), QStringLiteral("a note"), TestWaits::generousMs);

    // The text before the last stored typing; a slow typist's pauses store the note in steps.
    QVERIFY(session.key(QStringLiteral("Z"), {QStringLiteral("ctrl")}));
    // How far one undo reaches back depends on when the typing was stored, so only a change is
    // required here and the result is read as it comes.
    QTRY_VERIFY_WITH_TIMEOUT(memoContent(session) != QLatin1String("a note"), TestWaits::generousMs);
    const QString undone = memoContent(session);
    // Redo, undo, redo, undo: after each key, both the stored memo and the note's shown text must
    // match the expected content.
    const struct {
        const char *key;
        QString content;
    } steps[] = {{"Y", QStringLiteral("a note")}, {"Z", undone}, {"Y", QStringLiteral("a note")}, {"Z", undone}};
    for (const auto &step : steps) {
        QVERIFY(session.key(QLatin1String(step.key), {QStringLiteral("ctrl")}));
        QTRY_COMPARE_WITH_TIMEOUT(memoContent(session), step.content, TestWaits::generousMs);
        // The editor is looked up again at each step; a failure names the key that was pressed.
        QVERIFY2(session.waitForProperty(session.waitFor({{"className", "QQuickTextEdit"}, {"under", note.handle}}),
                                         QStringLiteral("text"), step.content),
                 step.key);
    }
}

void TestE2eCoding::reportDrawsTheCanvas()
{
    E2eSession session(QStringLiteral("report"));
    E2E_START_WITH_SOURCES(session, QStringLiteral("coding.bzx"));
    QVERIFY(session.addZelbi(QStringLiteral("Trust")).isValid());
    QVERIFY(session.addSource(QStringLiteral("hello world")).isValid());
    // The program's temporary folder is the run's own.
    const QDir temporary(session.folder() + QStringLiteral("/tmp"));
    const auto reportFolders = [&temporary] {
        return temporary.entryList({QStringLiteral("VelkaroReport_*")}, QDir::Dirs);
    };
    const auto canvasPictures = [&temporary, &reportFolders] {
        // The first report folder found, or no pictures at all while none exists yet.
        const QString folder = reportFolders().value(0);
        return folder.isEmpty() ? QStringList()
                                : QDir(temporary.filePath(folder) + QStringLiteral("/data"))
                                          .entryList({QStringLiteral("main_canvas_*.png")}, QDir::Files);
    };

    QVERIFY(session.chooseFromMenu(QStringLiteral("Export"), QStringLiteral("Create Report")));
    QVERIFY(session.waitForText(QStringLiteral("Generating Report...")).isValid());
    // The report counts as under way once ten canvas pictures exist in its data folder.
    QTRY_COMPARE_WITH_TIMEOUT(canvasPictures().size(), 10, TestWaits::generousMs);
    // While it works, the window stays.
    QVERIFY(session.request({{"cmd", "close"}}).value("ok").toBool());
    QVERIFY(session.waitForText(QStringLiteral("Generating Report...")).isValid());
    QVERIFY(session.click(session.waitForName(QStringLiteral("cancelButton"))));
    QVERIFY(session.waitUntilGone({{"text", "Generating Report..."}}));
    // Cancelling removes the report's folder.
    QTRY_VERIFY_WITH_TIMEOUT(reportFolders().isEmpty(), TestWaits::generousMs);

    // The second goes through to the viewer, which closes itself and takes its folder along.
    QVERIFY(session.chooseFromMenu(QStringLiteral("Export"), QStringLiteral("Create Report")));
    QTRY_COMPARE_WITH_TIMEOUT(canvasPictures().size(), 10, TestWaits::generousMs);
    const QString folder = temporary.filePath(reportFolders().value(0));
    // The default canvas picture of the second report must load and show the Trust colour.
    const QImage canvas(folder + QStringLiteral("/data/main_canvas_default.png"));
    const QColor colour = zelbiColour(session, QStringLiteral("Trust"));
    QVERIFY(!canvas.isNull());
    // Converted to RGB32 before comparing, it needs more than 50 pixels near Trust's colour,
    // tolerance 30.
    QVERIFY(E2eSession::pixelsLike(canvas.convertToFormat(QImage::Format_RGB32), canvas.rect(), colour, 30) > 50);
    // The viewer deletes the folder when it closes itself; the wait is up to 60000 ms.
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(folder), 60000);
    QVERIFY(session.waitUntilGone({{"text", "Generating Report..."}}));
}

// Supplies main for this test class; the moc include below builds its slots.
VELKARO_E2E_MAIN(TestE2eCoding)
#include "tst_e2e_coding.moc"
