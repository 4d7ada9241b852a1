#include "documentchangetracker.h"

#include "answermarkup.h"
#include "answermarkuploader.h"
#include "bzxfile.h"
#include "documentchangetrackerprivate.h"
#include "highlightadjustment.h"
#include "memoadjustment.h"
#include "savedocumenttrackerchangesundocommand.h"
#include "sharedmodelaccess.h"
#include "textviewlogging.h"
#include "undomanager.h"
#include "velkarotextedit.h"

#include <QQuickTextDocument>
#include <QTextCursor>
#include <QTextDocument>
#include <QThreadPool>
#include <QTimer>
#include <QtDebug>

DocumentChangeTracker::DocumentChangeTracker(QObject *parent)
    : QObject(parent)
    , m_freshHighlightsTimer(new QTimer(this))
    , m_pool(new QThreadPool(this))
    , d(std::make_unique<DocumentChangeTrackerPrivate>())
{
    qRegisterMetaType<QList<Highlight>>("QList<Highlight>");
    m_freshHighlightsTimer->setSingleShot(true);
    m_freshHighlightsTimer->setInterval(500);
    // One thread keeps the history in edit order.
    m_pool->setMaxThreadCount(1);
    connect(m_freshHighlightsTimer, &QTimer::timeout, this, &DocumentChangeTracker::applyFreshHighlights);
    connect(this, &DocumentChangeTracker::freshHighlightsAvailable, this,
            &DocumentChangeTracker::onFreshHighlightsAvailable, Qt::QueuedConnection);
}

DocumentChangeTracker::~DocumentChangeTracker()
{
    // A queued edit works on the private lists.
    m_pool->waitForDone();
    qCDebug(lcDocumentChangeTracker) << "DocumentChangeTracker dtor";
}

QQuickItem *DocumentChangeTracker::target() const
{
    return m_target;
}

void DocumentChangeTracker::setTarget(QQuickItem *item)
{
    if (item == m_target)
        return;
    m_target = qobject_cast<VelkaroTextEdit *>(item);
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
    m_document = nullptr;
    if (m_target) {
        QQuickTextDocument *quickDocument = m_target->textDocument();
        if (quickDocument && quickDocument->textDocument()) {
            m_document = quickDocument->textDocument();
            m_lastRevision = m_document->revision();
            m_lastText = m_document->toPlainText();
            m_undoSteps = m_document->availableUndoSteps();
            m_undoCommandAdded = false;
            // Told before the change that the step holds, so the change knows it is a new step.
            connect(m_document, &QTextDocument::undoCommandAdded, this, [this] { m_undoCommandAdded = true; });
            connect(m_document, &QTextDocument::contentsChange, this, &DocumentChangeTracker::documentContentsChanged);
        }
    }
    emit targetChanged();
}

QObject *DocumentChangeTracker::undoManager() const
{
    return m_undoManager;
}

void DocumentChangeTracker::setUndoManager(QObject *manager)
{
    auto *undoManager = qobject_cast<UndoManager *>(manager);
    if (undoManager == m_undoManager)
        return;
    m_undoManager = undoManager;
    emit undoManagerChanged();
}

void DocumentChangeTracker::setTrackChanges(bool value)
{
    if (value == m_trackChanges)
        return;
    m_trackChanges = value;
    emit trackChangesChanged();
}

void DocumentChangeTracker::loadInitialHighlights()
{
    if (!m_target)
        return;
    QList<Highlight> initial = Highlight::findBySourceAndQuestion(m_target->sourceId(), m_target->questionId());
    HighlightAdjustment::sort(initial);
    d->setInitialHighlights(initial);
    // Taken at the same moment, so both start from the text the edits begin with.
    d->setInitialMemos(BZXFile::instance()->memos(m_target->sourceId(), m_target->questionId()));
    qCDebug(lcDocumentChangeTracker) << "Initial highlights loaded and detached. Count: " << initial.size();
    // The view lays out and paints into the records it is given; the tracker's own stay apart.
    m_target->setHighlights(HighlightAdjustment::detachedCopy(initial));
}

void DocumentChangeTracker::documentContentsChanged(int position, int removed, int added)
{
    if (!m_document)
        return;
    // The document's undo and redo go back and forth by its undo steps, and find the
    // positions of each state by the step count: so every step gets a record, whether it
    // moved any character or not (formatting, a letter typed over a selected letter, a
    // selection pasted over with the same text).
    const int undoSteps = m_document->availableUndoSteps();
    const int previousUndoSteps = m_undoSteps;
    const bool commandAdded = m_undoCommandAdded;
    m_undoSteps = undoSteps;
    m_undoCommandAdded = false;
    const bool step = commandAdded || undoSteps != previousUndoSteps;
    // Equal counts over unchanged text that is no step of the document: a repaint the
    // highlighter asked for.
    if (!step && removed == added && showsLastText(position, added))
        return;
    const QString before = m_lastText;
    m_lastText = m_document->toPlainText();
    if (!m_trackChanges)
        return;
    const int revision = m_document->revision();
    if (!step && revision == m_lastRevision)
        return;
    m_lastRevision = revision;

    // The document reports the range an edit touched, formats included: a paste at the
    // start of a paragraph reports the whole paragraph as replaced. What was typed or
    // deleted is what differs between the texts; a span moves by that alone.
    HighlightAdjustment::Edit edit = HighlightAdjustment::difference(before, m_lastText, position);
    if (showsRawMarkup()) {
        // Highlights and memos count in the text the markup shows.
        edit = HighlightAdjustment::difference(AnswerMarkupLoader::shownText(before),
                                               AnswerMarkupLoader::shownText(m_lastText),
                                               AnswerMarkupLoader::shownText(before.left(edit.position)).length());
    }
    if (edit.isEmpty() && !step)
        return;

    ProcessChangeArgumentContainer change;
    // An undo takes steps off the count; a redo puts them back without a new command (a new
    // edit after an undo adds one, or merges into the step before it and keeps the count).
    if (undoSteps < previousUndoSteps)
        change.kind = ProcessChangeArgumentContainer::Kind::Undo;
    else if (undoSteps > previousUndoSteps && !commandAdded)
        change.kind = ProcessChangeArgumentContainer::Kind::Redo;
    change.position = edit.position;
    change.added = edit.added;
    change.removed = edit.removed;
    change.revision = revision;
    change.undoSteps = undoSteps;
    change.redoSteps = m_document->availableRedoSteps();
    m_pool->start([this, change] { processDocumentChange(change); });
}

bool DocumentChangeTracker::showsLastText(int position, int length) const
{
    if (m_document->characterCount() - 1 != m_lastText.length())
        return false;
    const int from = qBound(0, position, m_lastText.length());
    const int to = qBound(from, position + length, m_lastText.length());
    QTextCursor cursor(m_document);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    const QString shown = cursor.selectedText();
    if (shown.length() != to - from)
        return false;
    for (int i = 0; i < shown.length(); ++i) {
        if (AnswerMarkupLoader::plainTextCharacter(shown.at(i)) != m_lastText.at(from + i))
            return false;
    }
    return true;
}

bool DocumentChangeTracker::showsRawMarkup() const
{
    return m_target && m_target->textFormat() == QQuickTextEdit::PlainText;
}

void DocumentChangeTracker::processDocumentChange(const ProcessChangeArgumentContainer &change)
{
    qCDebug(lcDocumentChangeTracker) << "documentContentsChanged position:" << change.position << "added"
                                     << change.added << "removed" << change.removed << "revision" << change.revision
                                     << "available redo steps" << change.redoSteps << "available undo"
                                     << change.undoSteps << "kind" << int(change.kind);
    using Kind = ProcessChangeArgumentContainer::Kind;
    TrackedSpans snapshot;
    bool restored = change.kind != Kind::Edit && d->spansRecordedAt(change.undoSteps, &snapshot);
    if (!restored && change.kind == Kind::Undo) {
        // Back before every recorded step: the text the editor opened with.
        snapshot = {d->initialHighlights(), d->initialMemos()};
        restored = true;
    } else if (!restored) {
        snapshot = d->latestSpans();
    }
    const DocumentChangeRecord record = recordFor(change, snapshot.highlights, restored, snapshot.memos);
    d->append(record);

    qCDebug(lcDocumentChangeTracker) << "Highlights changed?" << record.highlightsChanged;
    qCDebug(lcDocumentChangeTracker) << "Tracking highlights?" << m_trackHighlights;
    if (m_trackHighlights && record.highlightsChanged)
        emit freshHighlightsAvailable(HighlightAdjustment::detachedCopy(record.highlights));
}

DocumentChangeRecord DocumentChangeTracker::recordFor(const ProcessChangeArgumentContainer &change,
                                                      const QList<Highlight> &snapshot, bool undo,
                                                      const QList<Memo> &memoSnapshot)
{
    DocumentChangeRecord record;
    record.position = change.position;
    record.added = change.added;
    record.removed = change.removed;
    record.undoSteps = change.undoSteps;
    record.highlights = HighlightAdjustment::detachedCopy(snapshot);
    record.memos = MemoAdjustment::detachedCopy(memoSnapshot);
    record.revision = change.revision;
    if (undo) {
        // Going back or forth brings back the positions recorded for that state.
        record.highlightsChanged = true;
    } else {
        record.highlightsChanged =
                HighlightAdjustment::apply(record.highlights, change.position, change.added, change.removed);
        record.memosChanged = MemoAdjustment::apply(record.memos, change.position, change.added, change.removed);
    }
    return record;
}

void DocumentChangeTracker::onFreshHighlightsAvailable(const QList<Highlight> &highlights)
{
    d->setCurrentHighlights(highlights);
    m_freshHighlightsTimer->start();
}

void DocumentChangeTracker::applyFreshHighlights()
{
    if (m_target)
        m_target->setHighlights(d->currentHighlights());
}

void DocumentChangeTracker::waitForProcessing() const
{
    m_pool->waitForDone();
}

QuestionAnswer DocumentChangeTracker::storedAnswer() const
{
    QuestionAnswerModelAccess *answers = BZXFile::instance()->questionAnswerMainModelAccess();
    return answers ? answers->answer(m_target->sourceId(), m_target->questionId()) : QuestionAnswer();
}

bool DocumentChangeTracker::pushSave(const QString &markup, const QList<Highlight> &initial,
                                     const QList<Highlight> &current, const QList<Memo> &initialMemos,
                                     const QList<Memo> &currentMemos)
{
    QuestionAnswer answer = storedAnswer();
    if (!answer.isValid()) {
        qWarning().noquote() << QString::fromUtf8(Q_FUNC_INFO) << "no stored answer for source" << m_target->sourceId()
                             << "and question" << m_target->questionId();
    }
    answer.setAnswer(markup);
    const QList<Highlight> toDelete = HighlightAdjustment::replaced(initial, current);
    const QList<Highlight> toAdd = HighlightAdjustment::modified(current);
    BZXFile *store = BZXFile::instance();
    const MemoAdjustment::Result memos = MemoAdjustment::changes(
            store->memos(m_target->sourceId(), m_target->questionId()), initialMemos, currentMemos);
    qCDebug(lcDocumentChangeTracker) << "saving answer; highlights replaced:" << toDelete.size()
                                     << "placed:" << toAdd.size() << "memos moved:" << memos.moved.size()
                                     << "removed:" << memos.removed.size();
    return m_undoManager->pushCommand(new SaveDocumentTrackerChangesUndoCommand(answer, toDelete, toAdd, memos.moved,
                                                                                memos.removed, store, nullptr));
}

bool DocumentChangeTracker::saveChanges()
{
    if (!m_target || !m_undoManager)
        return false;
    // Edits still queued belong to the text that is saved.
    waitForProcessing();
    return pushSave(AnswerMarkup::storedForm(m_document), d->initialHighlights(), d->latestHighlights(),
                    d->initialMemos(), d->latestMemos());
}

void DocumentChangeTracker::saveAnswer()
{
    if (!m_target || !m_undoManager || !m_document)
        return;
    waitForProcessing();

    // Read the raw markup as the view reads stored markup and write it back, so that only
    // the stored form reaches the file.
    QTextDocument shown;
    shown.setDefaultFont(m_document->defaultFont());
    AnswerMarkupLoader::load(&shown, m_document->toPlainText());
    const QString markup = AnswerMarkup::storedForm(&shown);

    // Each edit has moved the highlights and memos by what it changed in the shown text, so
    // edits far apart keep what lies between them on its words.
    if (d->initialLoaded()) {
        pushSave(markup, d->initialHighlights(), d->latestHighlights(), d->initialMemos(), d->latestMemos());
        return;
    }
    // Nothing was followed: the change from the stored text, taken as one edit.
    const HighlightAdjustment::Edit edit = HighlightAdjustment::difference(
            AnswerMarkupLoader::shownText(storedAnswer().answer()), shown.toPlainText());
    QList<Highlight> initial = Highlight::findBySourceAndQuestion(m_target->sourceId(), m_target->questionId());
    HighlightAdjustment::sort(initial);
    QList<Highlight> moved = HighlightAdjustment::detachedCopy(initial);
    HighlightAdjustment::apply(moved, edit.position, edit.added, edit.removed);
    const QList<Memo> storedMemos = BZXFile::instance()->memos(m_target->sourceId(), m_target->questionId());
    QList<Memo> movedMemos = MemoAdjustment::detachedCopy(storedMemos);
    MemoAdjustment::apply(movedMemos, edit.position, edit.added, edit.removed);
    pushSave(markup, initial, moved, storedMemos, movedMemos);
}

void DocumentChangeTracker::discardChanges()
{
    waitForProcessing();
    d->clearHistory();
}

bool DocumentChangeTracker::hasChanges() const
{
    waitForProcessing();
    return !d->history().isEmpty();
}

QList<DocumentChangeRecord> DocumentChangeTracker::history() const
{
    waitForProcessing();
    return d->history();
}

QList<Highlight> DocumentChangeTracker::currentHighlights() const
{
    return d->currentHighlights();
}
