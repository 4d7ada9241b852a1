#include "addhighlightcommand.h"
#include "answermarkup.h"
#include "deletehighlightcommand.h"
#include "documentchangetracker.h"
#include "highlightsmodel.h"
#include "recordmetatypes.h"
#include "savedocumenttrackerchangesundocommand.h"
#include "testwaits.h"
#include "textviewhost.h"
#include "textviewproject.h"
#include "undomanager.h"
#include "velkarotextedit.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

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

} // namespace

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

private:
    // An editable view of the answer with a tracker set up as the answer editor sets it up.
    bool openEditor(bool raw = false);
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
    m_view->setBold(0, 10);
    m_view->setUnderline(3, 12);
    QVERIFY(!m_tracker->hasChanges());
    // A same-length replacement is not tracked either.
    QTextCursor cursor(document());
    cursor.setPosition(0);
    cursor.setPosition(1, QTextCursor::KeepAnchor);
    cursor.insertText(QStringLiteral("A"));
    QVERIFY(!m_tracker->hasChanges());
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

QTEST_MAIN(TestDocumentChangeTracker)
#include "tst_documentchangetracker.moc"
