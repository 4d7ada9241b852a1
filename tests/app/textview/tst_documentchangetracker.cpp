#include "addhighlightcommand.h"
#include "answermarkup.h"
#include "answermarkuploader.h"
#include "bzxfile.h"
#include "codedtextgenerator.h"
#include "coveredtext.h"
#include "deletehighlightcommand.h"
#include "documentchangetracker.h"
#include "highlightsmodel.h"
#include "recordconnection.h"
#include "recordmetatypes.h"
#include "savedocumenttrackerchangesundocommand.h"
#include "testwaits.h"
#include "textviewhost.h"
#include "textviewproject.h"
#include "undomanager.h"
#include "velkarotextedit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace {

const QString kAnswer = QStringLiteral("alpha beta gamma delta");

// "id:start-end" in list order.
QStringList spans(const QList<Highlight> &highlights)
{
    QStringList texts;
    for (const Highlight &highlight : highlights)
        texts.append(QStringLiteral("%1:%2-%3").arg(highlight.highlightId()).arg(highlight.start()).arg(highlight.end()));
    return texts;
}

QString wrap(const QString &content)
{
    return AnswerMarkup::wrapInPreWrapBody(content);
}

void insert(QTextDocument *document, int position, const QString &text)
{
    QTextCursor cursor(document);
    cursor.setPosition(position);
    cursor.insertText(text);
}

void remove(QTextDocument *document, int from, int to)
{
    QTextCursor cursor(document);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

// The highlights a step's child commands delete ("id:start-end") and add ("start-end": the
// added ones get new ids).
void childSpans(const QUndoCommand *step, QStringList *deleted, QStringList *added)
{
    for (int i = 0; i < step->childCount(); ++i) {
        if (auto *deletion = dynamic_cast<const DeleteHighlightCommand *>(step->child(i)))
            deleted->append(spans({deletion->highlight()}));
        if (auto *addition = dynamic_cast<const AddHighlightCommand *>(step->child(i)))
            added->append(spans({addition->highlight()}).first().section(QLatin1Char(':'), 1));
    }
}

// Every stored highlight and memo of the answer with the shown text it covers; a highlight
// is named by its zelbi, a memo by its note.
CoveredText::Spans storedCoverage()
{
    const QString shown = AnswerMarkupLoader::shownText(TextViewProject::storedAnswer());
    CoveredText::Spans spans;
    for (const CodedSpan &span : SpanProjectFixture::storedSpans())
        spans.append({QStringLiteral("highlight of zelbi %1").arg(span.zelbiId), CoveredText::slice(shown, span.start, span.end - span.start)});
    for (const Memo &memo : BZXFile::instance()->memos(SpanProjectFixture::sourceId, SpanProjectFixture::questionId))
        spans.append({QStringLiteral("memo ") + memo.content(), CoveredText::slice(shown, memo.start(), memo.length())});
    return spans;
}

// Whether the edit leaves the span's own text alone: it lies wholly before or after it.
bool outside(const CodedTextGenerator::Edit &edit, const CodedTextGenerator::Span &span)
{
    return edit.position + edit.removed < span.start || edit.position > span.start + span.length;
}

void shift(const CodedTextGenerator::Edit &edit, CodedTextGenerator::Span &span)
{
    if (edit.position < span.start)
        span.start += edit.added.size() - edit.removed;
}

} // namespace

Q_DECLARE_METATYPE(CodedTextGenerator::Edit)

class TestDocumentChangeTracker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void editsMoveTheShownHighlights();
    void undoBringsBackTheInitialPositions();
    void undoOnceAfterTwoEditsBringsBackTheFirst();
    void typedKeysAreTrackedAndUndone();
    void formattingIsNoChange();
    void saveChangesReplacesWhatMoved();
    void saveRightAfterTypingStoresMatchingPositions();
    void rawViewSaveMovesHighlightsWithTheText();
    void rawViewSaveStoresTheStoredForm();
    void tagLikeTextKeepsTheFormattingBesideIt();
    void memosFollowTheirWords_data();
    void memosFollowTheirWords();
    void memoMovesAsAHighlightOverItsWords_data();
    void memoMovesAsAHighlightOverItsWords();
    void saveOnAFullDiskKeepsTheTypedText();
    void pasteMovesSpansAsTypingDoes_data();
    void pasteMovesSpansAsTypingDoes();
    void emptyMemoMovesAsACaret_data();
    void emptyMemoMovesAsACaret();
    void undoAndRedoFindTheSpansOfTheirStep_data();
    void undoAndRedoFindTheSpansOfTheirStep();

private:
    // An editable view of the answer with a tracker set up as the answer editor sets it up.
    bool openEditor(bool raw = false);
    // A new project holding the answer alone, and a new window for its editor.
    bool reopenProject(const QString &answer);
    QTextDocument *document() const { return m_view->document(); }

    std::unique_ptr<TextViewProject> m_project;
    std::unique_ptr<TextViewHost> m_host;
    std::unique_ptr<DocumentChangeTracker> m_tracker;
    VelkaroTextEdit *m_view = nullptr;
};

void TestDocumentChangeTracker::initTestCase()
{
    registerRecordMetaTypes();
    qRegisterMetaType<QPair<int, int>>();
}

void TestDocumentChangeTracker::init()
{
    m_project = std::make_unique<TextViewProject>(wrap(kAnswer));
    QVERIFY(m_project->isReady());
    QVERIFY(TextViewProject::storeHighlight(1, 1, 6, 10));   // beta
    QVERIFY(TextViewProject::storeHighlight(2, 2, 17, 22));  // delta
    QVERIFY(TextViewProject::storeHighlight(3, 3, 0, 5));    // alpha
    m_host = std::make_unique<TextViewHost>();
}

void TestDocumentChangeTracker::cleanup()
{
    m_tracker.reset();
    m_view = nullptr;
    m_host.reset();
    m_project.reset();
}

bool TestDocumentChangeTracker::openEditor(bool raw)
{
    m_view = m_host->createView(false);
    if (!m_view)
        return false;
    if (raw)
        m_view->setTextFormat(QQuickTextEdit::PlainText);
    m_tracker = std::make_unique<DocumentChangeTracker>();
    m_tracker->setTarget(m_view);
    m_tracker->setUndoManager(m_project->manager());
    m_tracker->setTrackHighlights(!raw);
    connect(m_view, &VelkaroTextEdit::answerPreloaded, m_tracker.get(), [this] {
        m_tracker->setTrackChanges(true);
        m_tracker->loadInitialHighlights();
    });
    m_view->setAnswer(1, 1, TextViewProject::storedAnswer(), 0, 0);
    return m_tracker->trackChanges();
}

bool TestDocumentChangeTracker::reopenProject(const QString &answer)
{
    m_tracker.reset();
    m_host.reset();
    m_project.reset();
    m_project = std::make_unique<TextViewProject>(wrap(answer));
    m_host = std::make_unique<TextViewHost>();
    return m_project->isReady();
}

void TestDocumentChangeTracker::editsMoveTheShownHighlights()
{
    QVERIFY(openEditor());
    QCOMPARE(spans(m_view->highlights()->records()), (QStringList{"3:0-5", "1:6-10", "2:17-22"}));
    insert(document(), 6, QStringLiteral("very "));
    // Shown half a second after the last edit.
    QTRY_COMPARE_WITH_TIMEOUT(spans(m_view->highlights()->records()), (QStringList{"3:0-5", "1:11-15", "2:22-27"}),
        TestWaits::generousMs);
    QCOMPARE(spans(m_view->highlighter()->highlights()), (QStringList{"3:0-5", "1:11-15", "2:22-27"}));
    QVERIFY(m_tracker->hasChanges());
    m_tracker->discardChanges();
    QVERIFY(!m_tracker->hasChanges());
}

void TestDocumentChangeTracker::undoBringsBackTheInitialPositions()
{
    QVERIFY(openEditor());
    insert(document(), 0, QStringLiteral("So "));
    QCOMPARE(spans(m_tracker->history().last().highlights), (QStringList{"3:3-8", "1:9-13", "2:20-25"}));
    document()->undo();
    QCOMPARE(document()->toPlainText(), kAnswer);
    const QList<DocumentChangeRecord> history = m_tracker->history();
    QCOMPARE(history.size(), 2);
    QCOMPARE(spans(history.last().highlights), (QStringList{"3:0-5", "1:6-10", "2:17-22"}));
    QTRY_COMPARE_WITH_TIMEOUT(spans(m_view->highlights()->records()), (QStringList{"3:0-5", "1:6-10", "2:17-22"}),
        TestWaits::generousMs);
}

void TestDocumentChangeTracker::undoOnceAfterTwoEditsBringsBackTheFirst()
{
    QVERIFY(openEditor());
    insert(document(), 11, QStringLiteral("big "));
    insert(document(), 0, QStringLiteral("So "));
    document()->undo();
    QCOMPARE(document()->toPlainText(), QStringLiteral("alpha beta big gamma delta"));
    QCOMPARE(spans(m_tracker->history().last().highlights), (QStringList{"3:0-5", "1:6-10", "2:21-26"}));
}

void TestDocumentChangeTracker::typedKeysAreTrackedAndUndone()
{
    QVERIFY(openEditor());
    QQuickWindow *window = m_host->window();
    window->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(window));
    m_view->forceActiveFocus();
    QVERIFY(m_view->hasActiveFocus());

    // Typed as one run of keys, which the document keeps as one undo step.
    m_view->setCursorPosition(11);
    for (const char key : QByteArrayLiteral("big "))
        QTest::keyClick(window, key);
    m_view->setCursorPosition(7);
    QTest::keyClick(window, Qt::Key_Delete);
    QCOMPARE(document()->toPlainText(), QStringLiteral("alpha bta big gamma delta"));
    QCOMPARE(spans(m_tracker->history().last().highlights), (QStringList{"3:0-5", "1:6-9", "2:20-25"}));

    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(document()->toPlainText(), QStringLiteral("alpha beta big gamma delta"));
    QCOMPARE(spans(m_tracker->history().last().highlights), (QStringList{"3:0-5", "1:6-10", "2:21-26"}));
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(document()->toPlainText(), kAnswer);
    QCOMPARE(spans(m_tracker->history().last().highlights), (QStringList{"3:0-5", "1:6-10", "2:17-22"}));
    QTRY_COMPARE_WITH_TIMEOUT(spans(m_view->highlights()->records()), (QStringList{"3:0-5", "1:6-10", "2:17-22"}),
        TestWaits::generousMs);
}

void TestDocumentChangeTracker::formattingIsNoChange()
{
    QVERIFY(openEditor());
    const QStringList opening{"3:0-5", "1:6-10", "2:17-22"};
    m_view->setBold(0, 10);
    m_view->setUnderline(3, 12);
    // A same-length replacement moves nothing either.
    QTextCursor cursor(document());
    cursor.setPosition(0);
    cursor.setPosition(1, QTextCursor::KeepAnchor);
    cursor.insertText(QStringLiteral("A"));
    // Each is an undo step of the document, so each has its record, with the positions as they were.
    const QList<DocumentChangeRecord> history = m_tracker->history();
    QCOMPARE(history.size(), 3);
    int undoSteps = 0;
    for (const DocumentChangeRecord &record : history) {
        QCOMPARE(spans(record.highlights), opening);
        QVERIFY(!record.highlightsChanged);
        QVERIFY(record.undoSteps > undoSteps);
        undoSteps = record.undoSteps;
    }
    QCOMPARE(undoSteps, document()->availableUndoSteps());
}

void TestDocumentChangeTracker::saveChangesReplacesWhatMoved()
{
    QVERIFY(openEditor());
    remove(document(), 16, 22);
    insert(document(), 6, QStringLiteral("very "));
    QCOMPARE(document()->toPlainText(), QStringLiteral("alpha very beta gamma"));
    UndoManager *manager = m_project->manager();
    const int steps = manager->count();
    m_tracker->saveChanges();
    QCOMPARE(manager->count(), steps + 1);

    auto *step = dynamic_cast<const SaveDocumentTrackerChangesUndoCommand *>(TextViewProject::lastStep(manager));
    QVERIFY(step);
    QStringList deleted;
    QStringList added;
    childSpans(step, &deleted, &added);
    QCOMPARE(deleted, (QStringList{"1:6-10", "2:17-22"}));
    QCOMPARE(added, QStringList{"11-15"});

    QCOMPARE(TextViewProject::storedAnswer(), wrap(QStringLiteral("alpha very beta gamma")));
    QCOMPARE(SpanProjectFixture::storedSpans(), (CodedSpans{{1, 11, 15}, {3, 0, 5}}));
    manager->undo();
    QCOMPARE(TextViewProject::storedAnswer(), wrap(kAnswer));
    QCOMPARE(SpanProjectFixture::storedSpans(), (CodedSpans{{1, 6, 10}, {2, 17, 22}, {3, 0, 5}}));
}

void TestDocumentChangeTracker::saveRightAfterTypingStoresMatchingPositions()
{
    QVERIFY(openEditor());
    // No event is processed between the edits and the save.
    insert(document(), 0, QStringLiteral("So, "));
    remove(document(), 9, 10);
    m_tracker->saveChanges();
    QCOMPARE(TextViewProject::storedAnswer(), wrap(QStringLiteral("So, alphabeta gamma delta")));
    QCOMPARE(SpanProjectFixture::storedSpans(), (CodedSpans{{1, 9, 13}, {2, 20, 25}, {3, 4, 9}}));
}

void TestDocumentChangeTracker::rawViewSaveMovesHighlightsWithTheText()
{
    QVERIFY(openEditor(true));
    const QString raw = document()->toPlainText();
    QCOMPARE(raw, wrap(kAnswer));
    insert(document(), raw.indexOf(QStringLiteral("delta")), QStringLiteral("big "));
    UndoManager *manager = m_project->manager();
    const int steps = manager->count();
    m_tracker->saveAnswer();

    QCOMPARE(TextViewProject::storedAnswer(), wrap(QStringLiteral("alpha beta gamma big delta")));
    QCOMPARE(SpanProjectFixture::storedSpans(), (CodedSpans{{1, 6, 10}, {2, 21, 26}, {3, 0, 5}}));
    // Text and highlights are one step.
    QCOMPARE(manager->count(), steps + 1);
    manager->undo();
    QCOMPARE(TextViewProject::storedAnswer(), wrap(kAnswer));
    QCOMPARE(SpanProjectFixture::storedSpans(), (CodedSpans{{1, 6, 10}, {2, 17, 22}, {3, 0, 5}}));
}

void TestDocumentChangeTracker::rawViewSaveStoresTheStoredForm()
{
    QVERIFY(openEditor(true));
    const QString raw = document()->toPlainText();
    insert(document(), raw.indexOf(QStringLiteral("gamma")), QStringLiteral("<b>"));
    insert(document(), raw.indexOf(QStringLiteral("alpha")), QStringLiteral("<p>"));
    m_tracker->saveAnswer();
    QCOMPARE(TextViewProject::storedAnswer(), wrap(QStringLiteral("<p>alpha beta <b>gamma delta</b>")));
    QCOMPARE(SpanProjectFixture::storedSpans(), (CodedSpans{{1, 9, 13}, {2, 20, 25}, {3, 3, 8}}));
}

// "<i>" typed in an answer with a bold word: both are saved, the "<i>" as text, and the
// codings count over the text as shown.
void TestDocumentChangeTracker::tagLikeTextKeepsTheFormattingBesideIt()
{
    QVERIFY(openEditor());
    insert(document(), 0, QStringLiteral("<i> "));
    m_view->setBold(10, 14);
    QCOMPARE(document()->toPlainText(), QStringLiteral("<i> alpha beta gamma delta"));
    QVERIFY(m_tracker->saveChanges());
    QCOMPARE(TextViewProject::storedAnswer(), wrap(QStringLiteral("<<u></u>i> alpha <b>beta</b> gamma delta")));
    QCOMPARE(AnswerMarkupLoader::shownText(TextViewProject::storedAnswer()), document()->toPlainText());
    QCOMPARE(SpanProjectFixture::storedSpans(), (CodedSpans{{1, 10, 14}, {2, 21, 26}, {3, 4, 9}}));
}

void TestDocumentChangeTracker::memosFollowTheirWords_data()
{
    // The stored answer, its highlights ("zelbi start length") and memos ("start length"),
    // the edits as shown-text replacements, and the notes of memos whose text the edits remove.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QList<int>>("highlights");
    QTest::addColumn<QList<int>>("memos");
    QTest::addColumn<QList<CodedTextGenerator::Edit>>("edits");
    QTest::addColumn<QStringList>("removed");

    const QString lines = QString::fromUtf8("First line.\nSecond line\twith <b>more</b> words, café 😀 end.");
    const int second = lines.indexOf(QStringLiteral("Second"));
    const int shownMore = AnswerMarkupLoader::shownText(lines).indexOf(QStringLiteral("more"));
    QTest::newRow("words typed at the start of a line")
            << lines << QList<int>{1, shownMore, 10} << QList<int>{shownMore, 10, second, 6}
            << QList<CodedTextGenerator::Edit>{{second, 0, QStringLiteral("Well, ")}} << QStringList{};
    QTest::newRow("the memo's own text removed")
            << lines << QList<int>{} << QList<int>{second, 6, 0, 5}
            << QList<CodedTextGenerator::Edit>{{second - 1, 8, QString()}} << QStringList{QStringLiteral("memo 0")};

    for (quint32 seed = 1; seed <= 8; ++seed) {
        CodedTextGenerator generator(seed);
        CodedTextGenerator::Text text = generator.text(40);
        const QString answer = text.markup();
        QList<CodedTextGenerator::Span> spans = generator.spans(text, 6);
        QList<int> highlights;
        QList<int> memos;
        for (int i = 0; i < spans.size(); ++i) {
            if (i % 2)
                memos << spans.at(i).start << spans.at(i).length;
            else
                highlights << 1 + i / 2 << spans.at(i).start << spans.at(i).length;
        }
        // Edits beside the coded words, never in them: those words must be found again.
        QList<CodedTextGenerator::Edit> edits;
        for (int attempt = 0; attempt < 40 && edits.size() < 4; ++attempt) {
            CodedTextGenerator::Text tried = text;
            const CodedTextGenerator::Edit edit = generator.edit(tried);
            if (!std::all_of(spans.cbegin(), spans.cend(), [&edit](const CodedTextGenerator::Span &span) { return outside(edit, span); }))
                continue;
            for (CodedTextGenerator::Span &span : spans)
                shift(edit, span);
            text = tried;
            edits.append(edit);
        }
        QTest::addRow("generated, seed %u", seed) << answer << highlights << memos << edits << QStringList{};
    }
}

void TestDocumentChangeTracker::memosFollowTheirWords()
{
    QFETCH(QString, answer);
    QFETCH(QList<int>, highlights);
    QFETCH(QList<int>, memos);
    QFETCH(QList<CodedTextGenerator::Edit>, edits);
    QFETCH(QStringList, removed);
    // This test's own answer and spans, in place of the shared ones.
    m_project.reset();
    m_project = std::make_unique<TextViewProject>(wrap(answer));
    QVERIFY(m_project->isReady());
    for (int i = 0; i + 2 < highlights.size(); i += 3)
        QVERIFY(TextViewProject::storeHighlight(10 + i, highlights.at(i), highlights.at(i + 1), highlights.at(i + 1) + highlights.at(i + 2)));
    for (int i = 0; i + 1 < memos.size(); i += 2)
        QVERIFY(SpanProjectFixture::store(SpanProjectFixture::memo(memos.at(i), memos.at(i + 1), QString::number(i / 2), 20 + i)));
    const CoveredText::Spans before = storedCoverage();
    CoveredText::Spans kept;
    for (const CoveredText::Span &span : before) {
        if (!removed.contains(span.owner))
            kept.append(span);
    }

    QVERIFY(openEditor());
    for (const CodedTextGenerator::Edit &edit : edits) {
        QTextCursor cursor(document());
        cursor.setPosition(edit.position);
        cursor.setPosition(edit.position + edit.removed, QTextCursor::KeepAnchor);
        cursor.insertText(edit.added);
    }
    UndoManager *manager = m_project->manager();
    const int steps = manager->count();
    m_tracker->saveChanges();
    QCOMPARE(manager->count(), steps + 1);
    QCOMPARE(AnswerMarkupLoader::shownText(TextViewProject::storedAnswer()), document()->toPlainText());
    QStringList differences = CoveredText::differences(kept, storedCoverage());
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));

    // One undo brings back the text, the highlights and the memos.
    manager->undo();
    QCOMPARE(TextViewProject::storedAnswer(), wrap(answer));
    differences = CoveredText::differences(before, storedCoverage());
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));
    QCOMPARE(BZXFile::instance()->memos(SpanProjectFixture::sourceId, SpanProjectFixture::questionId).size(), memos.size() / 2);
}

namespace {
// A shown-text edit made in the editor: replace [position, position + removed) by added;
// removed -1 stands for the editor's own undo of the last edit.
struct EditorEdit {
    int position = 0;
    int removed = 0;
    QString added;
};
}
Q_DECLARE_METATYPE(EditorEdit)

void TestDocumentChangeTracker::memoMovesAsAHighlightOverItsWords_data()
{
    // The answer, the words coded and noted ([start, end)), the edits, and where both
    // spans are stored after the save ("gone" when their words were removed).
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QList<EditorEdit>>("edits");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("raw");

    QTest::newRow("the first of two repeated words deleted")
            << QStringLiteral("Yes. Yes. No.") << 5 << 9 << QList<EditorEdit>{{0, 5, QString()}}
            << QStringLiteral("0-4") << false;
    QTest::newRow("the same words typed before them")
            << QStringLiteral("No. No.") << 0 << 3 << QList<EditorEdit>{{0, 0, QStringLiteral("No. ")}}
            << QStringLiteral("4-7") << false;
    QTest::newRow("a repeated word deleted before them")
            << QStringLiteral("No. No. No.") << 4 << 7 << QList<EditorEdit>{{0, 4, QString()}}
            << QStringLiteral("0-3") << false;
    QTest::newRow("repeated words replaced before them")
            << QStringLiteral("No. No. Yes.") << 4 << 7 << QList<EditorEdit>{{0, 4, QStringLiteral("Well, no. ")}}
            << QStringLiteral("10-13") << false;
    QTest::newRow("their own word replaced")
            << QStringLiteral("Yes. Yes.") << 5 << 9 << QList<EditorEdit>{{5, 3, QStringLiteral("Yeah")}}
            << QStringLiteral("5-10") << false;
    QTest::newRow("deleted over the whole of them")
            << QStringLiteral("Yes. Yes. No.") << 5 << 9 << QList<EditorEdit>{{3, 8, QString()}}
            << QStringLiteral("gone") << false;
    QTest::newRow("typed inside them")
            << QStringLiteral("Yes. Yes.") << 5 << 9 << QList<EditorEdit>{{7, 0, QStringLiteral("es, y")}}
            << QStringLiteral("5-14") << false;
    QTest::newRow("typed before them, then undone in the editor")
            << QStringLiteral("Yes. Yes.") << 5 << 9
            << QList<EditorEdit>{{0, 0, QStringLiteral("Yes. ")}, {0, -1, QString()}} << QStringLiteral("5-9") << false;
    // The raw markup view follows each edit as the rich view does, through the text the
    // markup shows.
    QTest::newRow("the first of two repeated words deleted, raw view")
            << QStringLiteral("Yes. Yes. No.") << 5 << 9 << QList<EditorEdit>{{0, 5, QString()}}
            << QStringLiteral("0-4") << true;
    QTest::newRow("the same words typed before them, raw view")
            << QStringLiteral("No. No.") << 0 << 3 << QList<EditorEdit>{{0, 0, QStringLiteral("No. ")}}
            << QStringLiteral("4-7") << true;
    QTest::newRow("edits at both ends, raw view")
            << QStringLiteral("Yes. No. Maybe.") << 5 << 8
            << QList<EditorEdit>{{0, 0, QStringLiteral("Well. ")}, {21, 0, QStringLiteral(" Fine.")}}
            << QStringLiteral("11-14") << true;
    QTest::newRow("edits at both ends, rich view")
            << QStringLiteral("Yes. No. Maybe.") << 5 << 8
            << QList<EditorEdit>{{0, 0, QStringLiteral("Well. ")}, {21, 0, QStringLiteral(" Fine.")}}
            << QStringLiteral("11-14") << false;
    QTest::newRow("a bold tag typed before them, raw view")
            << QStringLiteral("Yes. No. Maybe.") << 5 << 8
            << QList<EditorEdit>{{0, 0, QStringLiteral("<b>")}, {7, 0, QStringLiteral("</b>")}, {19, 0, QStringLiteral("!")}}
            << QStringLiteral("5-8") << true;
    QTest::newRow("the first letters replaced, raw view")
            << QStringLiteral("Yes. No. Maybe.") << 5 << 8
            << QList<EditorEdit>{{0, 3, QStringLiteral("Yeah")}, {15, 1, QStringLiteral("!")}}
            << QStringLiteral("6-9") << true;
}

void TestDocumentChangeTracker::memoMovesAsAHighlightOverItsWords()
{
    QFETCH(QString, answer);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QList<EditorEdit>, edits);
    QFETCH(QString, stored);
    QFETCH(bool, raw);
    m_project.reset();
    m_project = std::make_unique<TextViewProject>(wrap(answer));
    QVERIFY(m_project->isReady());
    QVERIFY(TextViewProject::storeHighlight(10, 1, start, end));
    QVERIFY(SpanProjectFixture::store(SpanProjectFixture::memo(start, end - start, QStringLiteral("note"), 20)));

    QVERIFY(openEditor(raw));
    // The raw view shows the markup around the text.
    const int offset = raw ? document()->toPlainText().indexOf(answer) : 0;
    QVERIFY(offset >= 0);
    for (const EditorEdit &edit : edits) {
        if (edit.removed < 0) {
            document()->undo();
            continue;
        }
        QTextCursor cursor(document());
        cursor.setPosition(offset + edit.position);
        cursor.setPosition(offset + edit.position + edit.removed, QTextCursor::KeepAnchor);
        cursor.insertText(edit.added);
    }
    const int steps = m_project->manager()->count();
    const bool unchanged = document()->toPlainText() == (raw ? wrap(answer) : answer);
    if (raw)
        m_tracker->saveAnswer();
    else
        QCOMPARE(m_tracker->saveChanges(), !unchanged);
    QCOMPARE(m_project->manager()->count(), steps + (unchanged ? 0 : 1));

    QStringList highlightSpans;
    for (const CodedSpan &span : SpanProjectFixture::storedSpans())
        highlightSpans << QStringLiteral("%1-%2").arg(span.start).arg(span.end);
    QStringList memoSpans;
    for (const Memo &memo : BZXFile::instance()->memos(SpanProjectFixture::sourceId, SpanProjectFixture::questionId))
        memoSpans << QStringLiteral("%1-%2").arg(memo.start()).arg(memo.start() + memo.length());
    const QStringList expected = stored == QLatin1String("gone") ? QStringList() : QStringList{stored};
    QCOMPARE(highlightSpans, expected);
    QCOMPARE(memoSpans, highlightSpans);
}

void TestDocumentChangeTracker::saveOnAFullDiskKeepsTheTypedText()
{
    QVERIFY(openEditor());
    const QString typed = QStringLiteral("typed by hand ").repeated(5000);
    insert(document(), 0, typed);
    UndoManager *manager = m_project->manager();
    QSignalSpy failed(manager, &UndoManager::editFailed);
    const int steps = manager->count();

    // The disk is full: the file may not grow by a single page.
    QSqlDatabase db = RecordConnection::resolve(QSqlDatabase());
    QVERIFY(QSqlQuery(db).exec(QStringLiteral("PRAGMA max_page_count = 1")));
    QVERIFY(!m_tracker->saveChanges());

    // The user is told why, the typed text is still in the editor, the file as before.
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.first().at(0).toInt(), int(UndoManager::DiskFull));
    QVERIFY(failed.first().at(1).toString().contains(QStringLiteral("disk is full")));
    QCOMPARE(document()->toPlainText(), typed + kAnswer);
    QCOMPARE(manager->count(), steps);
    QCOMPARE(TextViewProject::storedAnswer(), wrap(kAnswer));
    QCOMPARE(SpanProjectFixture::storedSpans(), (CodedSpans{{1, 6, 10}, {2, 17, 22}, {3, 0, 5}}));

    // Once there is room again the same text is saved.
    QVERIFY(QSqlQuery(db).exec(QStringLiteral("PRAGMA max_page_count = 1073741823")));
    QVERIFY(m_tracker->saveChanges());
    QCOMPARE(TextViewProject::storedAnswer(), wrap(typed + kAnswer));
}

namespace {
// How a text gets into the editor at a place: typed, one character after another at the
// caret, or pasted in one of the ways a paste arrives.
enum class Entry { Typed, PlainFragment, HtmlFragment, ClipboardText, ClipboardHtml, CopiedInTheEditor };

// The stored highlights ("highlight zelbi: covered text [start-end)") and memos ("memo note: ...").
QStringList storedRows()
{
    const QString shown = AnswerMarkupLoader::shownText(TextViewProject::storedAnswer());
    QStringList rows;
    for (const CodedSpan &span : SpanProjectFixture::storedSpans())
        rows << QStringLiteral("highlight %1: %2 [%3-%4)").arg(span.zelbiId).arg(shown.mid(span.start, span.end - span.start))
                        .arg(span.start).arg(span.end);
    for (const Memo &memo : BZXFile::instance()->memos(SpanProjectFixture::sourceId, SpanProjectFixture::questionId))
        rows << QStringLiteral("memo %1: %2 [%3-%4)").arg(memo.content(), shown.mid(memo.start(), memo.length()))
                        .arg(memo.start()).arg(memo.start() + memo.length());
    return rows;
}
} // namespace
Q_DECLARE_METATYPE(Entry)

void TestDocumentChangeTracker::pasteMovesSpansAsTypingDoes_data()
{
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<int>("position");

    // "We met on Monday." / "We talked at home.": the first words of each paragraph coded
    // and noted.
    const QList<QPair<const char *, int>> places{{"at the start", 0}, {"at the start of the second paragraph", 18},
                                                 {"in the middle of the first words", 3}, {"at the end", 36}};
    const QList<QPair<const char *, Entry>> entries{{"plain fragment", Entry::PlainFragment},
                                                    {"formatted fragment", Entry::HtmlFragment},
                                                    {"plain clipboard", Entry::ClipboardText},
                                                    {"formatted clipboard", Entry::ClipboardHtml},
                                                    {"copied in the editor", Entry::CopiedInTheEditor}};
    for (const auto &place : places) {
        for (const auto &entry : entries)
            QTest::addRow("%s, %s", entry.first, place.first) << entry.second << place.second;
    }
}

// Codings and memos end on the same characters whether "We " is typed or pasted, however
// the document reports the paste.
void TestDocumentChangeTracker::pasteMovesSpansAsTypingDoes()
{
    QFETCH(Entry, entry);
    QFETCH(int, position);
    const QString answer = QStringLiteral("We met on Monday.\nWe talked at home.");
    const QString pasted = QStringLiteral("We ");

    QStringList rows[2];
    QString texts[2];
    for (const Entry way : {Entry::Typed, entry}) {
        QVERIFY(reopenProject(answer));
        QVERIFY(TextViewProject::storeHighlight(10, 1, 0, 6));
        QVERIFY(TextViewProject::storeHighlight(11, 2, 18, 27));
        QVERIFY(SpanProjectFixture::store(SpanProjectFixture::memo(0, 6, QStringLiteral("first"), 20)));
        QVERIFY(SpanProjectFixture::store(SpanProjectFixture::memo(18, 9, QStringLiteral("second"), 21)));
        QVERIFY(openEditor());

        QTextCursor cursor(document());
        cursor.setPosition(position);
        auto *mime = new QMimeData;
        switch (way) {
        case Entry::Typed:
            for (const QChar c : pasted)
                cursor.insertText(QString(c));
            break;
        case Entry::PlainFragment:
            cursor.insertFragment(QTextDocumentFragment::fromPlainText(pasted));
            break;
        case Entry::HtmlFragment:
            cursor.insertHtml(QStringLiteral("<p style=\"margin-top:12px; white-space: pre-wrap\"><b>We</b> </p>"));
            break;
        case Entry::ClipboardText:
        case Entry::ClipboardHtml:
            mime->setText(pasted);
            if (way == Entry::ClipboardHtml)
                mime->setHtml(QStringLiteral("<html><body><p style=\"white-space: pre-wrap\"><b>We</b> </p></body></html>"));
            QGuiApplication::clipboard()->setMimeData(mime);
            mime = nullptr;
            m_view->setCursorPosition(position);
            m_view->paste();
            break;
        case Entry::CopiedInTheEditor:
            m_view->select(0, 3);
            m_view->copy();
            m_view->setCursorPosition(position);
            m_view->paste();
            break;
        }
        delete mime;
        QCOMPARE(document()->toPlainText(), answer.left(position) + pasted + answer.mid(position));
        QVERIFY(m_tracker->saveChanges());
        const int index = way == Entry::Typed ? 0 : 1;
        rows[index] = storedRows();
        texts[index] = AnswerMarkupLoader::shownText(TextViewProject::storedAnswer());
    }
    QCOMPARE(texts[1], texts[0]);
    QCOMPARE(rows[1], rows[0]);
    QCOMPARE(rows[1].size(), 4);
}

void TestDocumentChangeTracker::emptyMemoMovesAsACaret_data()
{
    // A memo over no characters at `at`, the edits (shown-text replacements) and where it is
    // stored after the save; a highlight over "No." and a memo over the same words move alike.
    QTest::addColumn<int>("at");
    QTest::addColumn<QList<EditorEdit>>("edits");
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("raw");

    // "Yes. No. Maybe."
    for (const bool raw : {false, true}) {
        const char *view = raw ? "raw view" : "rich view";
        QTest::addRow("typed before it, %s", view) << 9 << QList<EditorEdit>{{0, 0, QStringLiteral("So. ")}} << 13 << raw;
        QTest::addRow("typed at it, %s", view) << 9 << QList<EditorEdit>{{9, 0, QStringLiteral("Well, ")}} << 15 << raw;
        QTest::addRow("typed after it, %s", view) << 4 << QList<EditorEdit>{{9, 0, QStringLiteral("Well, ")}} << 4 << raw;
        QTest::addRow("deleted before it, %s", view) << 9 << QList<EditorEdit>{{0, 5, QString()}} << 4 << raw;
        QTest::addRow("deleted around it, %s", view) << 9 << QList<EditorEdit>{{8, 3, QString()}} << 8 << raw;
        QTest::addRow("deleted from it, %s", view) << 9 << QList<EditorEdit>{{9, 6, QString()}} << 9 << raw;
        QTest::addRow("replaced around it, %s", view) << 9 << QList<EditorEdit>{{5, 10, QStringLiteral("Sure!")}} << 10 << raw;
        QTest::addRow("at the start, edits at both ends, %s", view)
                << 0 << QList<EditorEdit>{{15, 0, QStringLiteral(" Fine.")}, {0, 0, QStringLiteral("Well. ")}} << 6 << raw;
        QTest::addRow("at the end, typed before it, %s", view)
                << 15 << QList<EditorEdit>{{0, 0, QStringLiteral("Well. ")}} << 21 << raw;
    }
}

void TestDocumentChangeTracker::emptyMemoMovesAsACaret()
{
    QFETCH(int, at);
    QFETCH(QList<EditorEdit>, edits);
    QFETCH(int, stored);
    QFETCH(bool, raw);
    const QString answer = QStringLiteral("Yes. No. Maybe.");
    m_project.reset();
    m_project = std::make_unique<TextViewProject>(wrap(answer));
    QVERIFY(m_project->isReady());
    QVERIFY(SpanProjectFixture::store(SpanProjectFixture::memo(at, 0, QStringLiteral("place"), 20)));
    QVERIFY(TextViewProject::storeHighlight(10, 1, 5, 8));
    QVERIFY(SpanProjectFixture::store(SpanProjectFixture::memo(5, 3, QStringLiteral("words"), 21)));

    QVERIFY(openEditor(raw));
    const int offset = raw ? document()->toPlainText().indexOf(answer) : 0;
    for (const EditorEdit &edit : edits) {
        QTextCursor cursor(document());
        cursor.setPosition(offset + edit.position);
        cursor.setPosition(offset + edit.position + edit.removed, QTextCursor::KeepAnchor);
        cursor.insertText(edit.added);
    }
    if (raw)
        m_tracker->saveAnswer();
    else
        QVERIFY(m_tracker->saveChanges());

    QStringList memos;
    for (const Memo &memo : BZXFile::instance()->memos(SpanProjectFixture::sourceId, SpanProjectFixture::questionId))
        memos << QStringLiteral("%1 %2-%3").arg(memo.content()).arg(memo.start()).arg(memo.start() + memo.length());
    QVERIFY2(memos.contains(QStringLiteral("place %1-%1").arg(stored)), qPrintable(memos.join(QLatin1String(", "))));
    // The memo over "No." ends where the highlight over the same words ends.
    const CodedSpans spans = SpanProjectFixture::storedSpans();
    const QStringList words = memos.filter(QStringLiteral("words"));
    if (spans.isEmpty()) {
        QVERIFY(words.isEmpty());
    } else {
        QCOMPARE(spans.size(), 1);
        QCOMPARE(words, QStringList{QStringLiteral("words %1-%2").arg(spans.first().start).arg(spans.first().end)});
    }
}

namespace {
// One step of the editor's undo history, made as the user makes it: keys typed at a place or
// over a selection, forward deletes, a paste over a selection, or bold set over a range
// (the raw view shows no formatting: there the markup of it is pasted over the words).
// Positions count in the shown text.
struct EditorStep {
    enum Kind { Type, Delete, Paste, Bold };
    Kind kind = Type;
    int from = 0;
    int to = 0;
    QString text;
};
} // namespace
Q_DECLARE_METATYPE(EditorStep)

void TestDocumentChangeTracker::undoAndRedoFindTheSpansOfTheirStep_data()
{
    // "We trusted them at first.": "trusted" coded, a memo over "them" and one over no
    // characters before "first". "A " is typed at the start, then the step of the row, then
    // "B " at the start; the editor's own undo ('u') and redo ('r') follow.
    QTest::addColumn<EditorStep>("step");
    QTest::addColumn<QString>("undoRedo");
    QTest::addColumn<bool>("raw");

    // Positions after "A ": "A We trusted them at first."
    const QList<QPair<const char *, EditorStep>> steps{
            {"typing", {EditorStep::Type, 13, 13, QStringLiteral("so ")}},
            {"deleting", {EditorStep::Delete, 18, 21, QString()}},
            {"a letter over a selected letter", {EditorStep::Type, 3, 4, QStringLiteral("x")}},
            {"a word over itself", {EditorStep::Type, 21, 26, QStringLiteral("first")}},
            {"a paste of the same text", {EditorStep::Paste, 13, 17, QStringLiteral("them")}},
            {"a paste of other text", {EditorStep::Paste, 13, 17, QStringLiteral("those")}},
            {"formatting", {EditorStep::Bold, 5, 17, QString()}}};
    for (const bool raw : {false, true}) {
        for (const auto &step : steps) {
            for (const char *undoRedo : {"u", "uu", "uuurr", "urur"})
                QTest::addRow("%s, %s, %s", step.first, undoRedo, raw ? "raw view" : "rich view")
                        << step.second << QString::fromLatin1(undoRedo) << raw;
        }
    }
}

// After any undo and redo in the editor, the codings and memos stand where typing the text
// that is left afresh puts them: each undo step finds the positions of its own state.
void TestDocumentChangeTracker::undoAndRedoFindTheSpansOfTheirStep()
{
    QFETCH(EditorStep, step);
    QFETCH(QString, undoRedo);
    QFETCH(bool, raw);
    const QString answer = QStringLiteral("We trusted them at first.");
    const QList<EditorStep> steps{{EditorStep::Type, 0, 0, QStringLiteral("A ")}, step,
                                  {EditorStep::Type, 0, 0, QStringLiteral("B ")}};
    // The steps the undo and redo leave done.
    const int done = steps.size() - undoRedo.count(QLatin1Char('u')) + undoRedo.count(QLatin1Char('r'));

    QStringList rows[2];
    QString texts[2];
    for (const bool afresh : {false, true}) {
        QVERIFY(reopenProject(answer));
        QVERIFY(TextViewProject::storeHighlight(10, 1, 3, 10));
        QVERIFY(SpanProjectFixture::store(SpanProjectFixture::memo(11, 4, QStringLiteral("them"), 20)));
        QVERIFY(SpanProjectFixture::store(SpanProjectFixture::memo(19, 0, QStringLiteral("place"), 21)));
        QVERIFY(openEditor(raw));
        QQuickWindow *window = m_host->window();
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        m_view->forceActiveFocus();
        QVERIFY(m_view->hasActiveFocus());
        const int offset = raw ? document()->toPlainText().indexOf(answer) : 0;

        for (const EditorStep &edit : steps.mid(0, afresh ? done : steps.size())) {
            switch (edit.kind) {
            case EditorStep::Type:
                m_view->select(offset + edit.from, offset + edit.to);
                for (const QChar c : edit.text)
                    QTest::keyClick(window, c.toLatin1());
                break;
            case EditorStep::Delete:
                m_view->setCursorPosition(offset + edit.from);
                for (int i = edit.from; i < edit.to; ++i)
                    QTest::keyClick(window, Qt::Key_Delete);
                break;
            case EditorStep::Paste:
                QGuiApplication::clipboard()->setText(edit.text);
                m_view->select(offset + edit.from, offset + edit.to);
                m_view->paste();
                break;
            case EditorStep::Bold:
                if (raw) {
                    const QString words = document()->toPlainText().mid(offset + edit.from, edit.to - edit.from);
                    QGuiApplication::clipboard()->setText(QStringLiteral("<b>") + words + QStringLiteral("</b>"));
                    m_view->select(offset + edit.from, offset + edit.to);
                    m_view->paste();
                } else {
                    m_view->setBold(edit.from, edit.to);
                }
                break;
            }
        }
        if (!afresh) {
            for (const QChar c : undoRedo) {
                if (c == QLatin1Char('u'))
                    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
                else
                    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            }
        }
        if (raw)
            m_tracker->saveAnswer();
        else
            QVERIFY(m_tracker->saveChanges());
        rows[afresh] = storedRows();
        texts[afresh] = AnswerMarkupLoader::shownText(TextViewProject::storedAnswer());
    }
    QCOMPARE(texts[0], texts[1]);
    QCOMPARE(rows[0], rows[1]);
    QCOMPARE(rows[0].size(), 3);
    // "trusted" is left alone by every step.
    QVERIFY2(rows[0].first().startsWith(QStringLiteral("highlight 1: trusted [")), qPrintable(rows[0].first()));
}

QTEST_MAIN(TestDocumentChangeTracker)
#include "tst_documentchangetracker.moc"
