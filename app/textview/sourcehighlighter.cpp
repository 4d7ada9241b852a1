#include "sourcehighlighter.h"

#include "bzxfile.h"
#include "contrastcolor.h"
#include "searchmark.h"
#include "textviewlogging.h"
#include "velkarotextedit.h"

#include <QElapsedTimer>
#include <QQuickTextDocument>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTimer>
#include <QtDebug>

#include <algorithm>

namespace {

QTextCharFormat spanFormat(const QColor &background)
{
    QTextCharFormat format;
    format.setBackground(QBrush(background, Qt::SolidPattern));
    format.setForeground(QBrush(contrastFontColor(background), Qt::SolidPattern));
    return format;
}

bool highlightOrder(const Highlight &a, const Highlight &b)
{
    return a < b;
}

} // namespace

QColor SourceHighlighter::overlapColor()
{
    return QColor(0x37, 0x56, 0x87);
}

SourceHighlighter::SourceHighlighter(VelkaroTextEdit *view)
    : QSyntaxHighlighter(static_cast<QObject *>(nullptr))
    , m_file(BZXFile::instance())
    , m_createdAt(QDateTime::currentDateTime())
{
    setTarget(view);
}

SourceHighlighter::~SourceHighlighter()
{
    qCDebug(lcHighlighter) << "SourceHighlighter dtor, created" << m_createdAt;
}

void SourceHighlighter::setTarget(VelkaroTextEdit *view)
{
    m_document = nullptr;
    m_target = view;
    if (!view) {
        setDocument(nullptr);
        return;
    }
    // Typed, not through the property system: the document's type is known to it only
    // once QML has registered the Qt Quick types.
    QQuickTextDocument *quickDocument = view->textDocument();
    if (quickDocument && quickDocument->textDocument()) {
        m_document = quickDocument->textDocument();
        setDocument(m_document);
        reloadModel();
    }
    emit targetChanged();
}

QObject *SourceHighlighter::file() const
{
    return m_file;
}

void SourceHighlighter::setFile(QObject *file)
{
    m_file = qobject_cast<BZXFile *>(file);
    reloadModel();
}

void SourceHighlighter::setQuestionId(int value)
{
    if (value == m_questionId)
        return;
    m_questionId = value;
    emit questionIdChanged();
    reloadModel();
}

void SourceHighlighter::setSourceId(int value)
{
    if (value == m_sourceId)
        return;
    m_sourceId = value;
    emit sourceIdChanged();
    reloadModel();
}

void SourceHighlighter::setOffset(int value)
{
    if (value == m_offset)
        return;
    m_offset = value;
    emit offsetChanged();
}

void SourceHighlighter::setAutoRefreshHighlights(bool value)
{
    if (value == m_autoRefreshHighlights)
        return;
    m_autoRefreshHighlights = value;
    if (value)
        reloadModel();
}

void SourceHighlighter::setEnabled(bool value)
{
    if (value == m_enabled)
        return;
    m_enabled = value;
    emit enabledChanged();
    rehighlight();
}

void SourceHighlighter::setCurrentHighlightOnly(bool value)
{
    if (value == m_currentHighlightOnly)
        return;
    m_currentHighlightOnly = value;
    emit currentHighlightOnlyChanged();
    requestDelayedRehighlight(0);
}

bool SourceHighlighter::canPaint() const
{
    return m_enabled && m_document && m_target && m_file;
}

void SourceHighlighter::highlightBlock(const QString &text)
{
    if (!canPaint() || m_highlights.isEmpty())
        return;
    const int blockStart = currentBlock().position();
    const int blockEnd = blockStart + text.length();
    if (text.isEmpty())
        return;

    // Nothing before the first highlight whose furthest end passes the block's start can
    // reach into the block.
    const auto first = std::upper_bound(m_furthestEnds.cbegin(), m_furthestEnds.cend(), blockStart);
    for (int i = int(first - m_furthestEnds.cbegin()); i < m_highlights.size(); ++i) {
        const Highlight &highlight = m_highlights.at(i);
        if (highlight.start() >= blockEnd)
            break;
        if (highlight.overlapping() || highlight.end() <= blockStart)
            continue;
        paint(highlight, blockStart, blockEnd);
    }

    const auto firstRange = std::upper_bound(
            m_overlapRanges.cbegin(), m_overlapRanges.cend(), blockStart,
            [](int position, const QPair<int, int> &range) { return position < range.second; });
    for (auto range = firstRange; range != m_overlapRanges.cend() && range->first < blockEnd; ++range)
        paintRange(range->first, range->second, blockStart, blockEnd, overlapColor());

    if (m_currentHighlight.isValid() && m_currentHighlight.start() < blockEnd && blockStart < m_currentHighlight.end())
        paint(m_currentHighlight, blockStart, blockEnd);

    if (m_target->showsSearchMarks())
        keepSearchMarkColour();
}

void SourceHighlighter::keepSearchMarkColour()
{
    // A coded span's text colour would hide the hit: the hit keeps its own colour on the
    // span's background.
    const int blockStart = currentBlock().position();
    for (QTextBlock::iterator it = currentBlock().begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid() || !fragment.charFormat().boolProperty(SearchMark::formatProperty))
            continue;
        const int end = fragment.position() + fragment.length() - blockStart;
        for (int i = fragment.position() - blockStart; i < end; ++i) {
            QTextCharFormat painted = format(i);
            if (!painted.hasProperty(QTextFormat::ForegroundBrush))
                continue;
            painted.setForeground(SearchMark::color());
            setFormat(i, 1, painted);
        }
    }
}

void SourceHighlighter::paint(const Highlight &highlight, int blockStart, int blockEnd)
{
    paintRange(highlight.start(), highlight.end(), blockStart, blockEnd, highlight.color());
}

void SourceHighlighter::paintRange(int from, int to, int blockStart, int blockEnd, const QColor &background)
{
    const int begin = qMax(from, blockStart);
    const int end = qMin(to, blockEnd);
    if (end > begin)
        setFormat(begin - blockStart, end - begin, spanFormat(background));
}

void SourceHighlighter::updateOverlappingRanges()
{
    m_overlapRanges.clear();
    m_furthestEnds.clear();
    if (m_highlights.isEmpty())
        return;
    m_furthestEnds.reserve(m_highlights.size());

    // Runs of highlights that overlap one another; spans that only touch stay apart.
    Highlight *previous = &m_highlights.first();
    previous->setOverlapping(false);
    QPair<int, int> running(previous->start(), previous->end());
    bool runOverlaps = false;
    int furthest = previous->end();
    m_furthestEnds.append(furthest);
    for (int i = 1; i < m_highlights.size(); ++i) {
        Highlight &highlight = m_highlights[i];
        if (highlight.length() <= 0) {
            // An empty span neither overlaps nor breaks a run.
            highlight.setOverlapping(false);
            m_furthestEnds.append(furthest);
            continue;
        }
        if (highlight.start() < running.second && highlight.end() > running.first) {
            highlight.setOverlapping(true);
            previous->setOverlapping(true);
            running.second = qMax(running.second, highlight.end());
            runOverlaps = true;
        } else {
            if (runOverlaps)
                m_overlapRanges.append(running);
            highlight.setOverlapping(false);
            running = qMakePair(highlight.start(), highlight.end());
            runOverlaps = false;
        }
        previous = &highlight;
        furthest = qMax(furthest, highlight.end());
        m_furthestEnds.append(furthest);
    }
    if (runOverlaps)
        m_overlapRanges.append(running);
}

void SourceHighlighter::setModel(const QList<Highlight> &highlightsModel)
{
    if (!highlightsModel.isSharedWith(m_highlights)) {
        m_highlights = highlightsModel;
        if (!std::is_sorted(m_highlights.cbegin(), m_highlights.cend(), highlightOrder))
            std::stable_sort(m_highlights.begin(), m_highlights.end(), highlightOrder);
        // The current highlight follows its own record into the new list.
        if (m_currentHighlight.isValid())
            m_currentHighlight = keptHighlight(m_currentHighlight.highlightId());
    }
    updateOverlappingRanges();
    if (canPaint())
        requestDelayedRehighlight(0);
}

void SourceHighlighter::highlightAdded(const Highlight &highlight, const QPair<int, int> &affectedRange)
{
    m_highlights.append(highlight);
    std::stable_sort(m_highlights.begin(), m_highlights.end(), highlightOrder);
    updateOverlappingRanges();
    requestRepaint(affectedRange.first, affectedRange.second - affectedRange.first);
}

void SourceHighlighter::highlightRemoved(const Highlight &highlight, const QPair<int, int> &affectedRange)
{
    const auto found = std::find_if(m_highlights.begin(), m_highlights.end(), [&highlight](const Highlight &kept) {
        return kept.highlightId() == highlight.highlightId();
    });
    if (found == m_highlights.end())
        return;
    m_highlights.erase(found);
    updateOverlappingRanges();
    requestRepaint(affectedRange.first, affectedRange.second - affectedRange.first);
}

void SourceHighlighter::setCurrentHighlight(int highlightId)
{
    if (highlightId == m_currentHighlight.highlightId())
        return;
    const Highlight previous = m_currentHighlight;
    const Highlight next = highlightId >= 1 ? keptHighlight(highlightId) : Highlight();
    m_currentHighlight = next;

    if (previous.isValid() && next.isValid() && previous.overlaps(next)) {
        const int from = qMin(previous.start(), next.start());
        requestRepaint(from, qMax(0, qMax(previous.end(), next.end()) - from));
    } else {
        if (previous.isValid())
            requestRepaint(previous.start(), previous.length());
        if (next.isValid())
            requestRepaint(next.start(), next.length());
    }
    emit currentHighlightChanged();
}

Highlight SourceHighlighter::keptHighlight(int highlightId) const
{
    for (const Highlight &highlight : m_highlights) {
        if (highlight.highlightId() == highlightId)
            return highlight;
    }
    return Highlight();
}

void SourceHighlighter::requestRepaint(int position, int length)
{
    if (!m_document)
        return;
    const int textLength = m_document->characterCount() - 1;
    const int from = qBound(0, position, textLength);
    const int to = qBound(from, position + length, textLength);
    if (to > from)
        emit m_document->contentsChange(from, to - from, to - from);
}

void SourceHighlighter::rehighlight()
{
    if (!m_document || !m_target)
        return;
    const int selectionStart = m_target->selectionStart();
    const int selectionEnd = m_target->selectionEnd();
    const bool cursorAtStart = m_target->cursorPosition() == selectionStart;
    const bool hadSelection = selectionStart != selectionEnd;
    if (hadSelection)
        m_target->deselect();

    qCDebug(lcHighlighter) << "REHIGHLIGHT: BEGIN";
    QElapsedTimer timer;
    timer.start();
    QSyntaxHighlighter::rehighlight();
    qCDebug(lcHighlighter) << "REHIGHLIGHT: END";
    qCDebug(lcHighlighter) << "REHIGHLIGHT TIME:" << timer.elapsed() << "msec";

    if (hadSelection) {
        if (cursorAtStart)
            m_target->select(selectionEnd, selectionStart);
        else
            m_target->select(selectionStart, selectionEnd);
    }
}

void SourceHighlighter::requestDelayedRehighlight(int delay)
{
    qCDebug(lcHighlighter) << "requesting delayed rehighlight";
    if (m_rehighlightPending) {
        qCDebug(lcHighlighter) << "Rehighlight already pending. Ignoring.";
        return;
    }
    m_rehighlightPending = true;
    QTimer::singleShot(delay, this, &SourceHighlighter::delayedRehighlight);
}

void SourceHighlighter::delayedRehighlight()
{
    qCDebug(lcHighlighter) << "delayed rehighlight" << m_rehighlightPending;
    if (!m_rehighlightPending)
        return;
    m_rehighlightPending = false;
    rehighlight();
}

void SourceHighlighter::reloadModel()
{
    if (!m_autoRefreshHighlights || !canPaint())
        return;
    if (m_questionId < 1 || m_sourceId < 1) {
        m_highlights.clear();
        updateOverlappingRanges();
        return;
    }
    qCDebug(lcHighlighter) << "reloadmodel" << m_sourceId << m_questionId;
    QElapsedTimer timer;
    timer.start();
    updateOverlappingRanges();
    rehighlight();
    qCDebug(lcHighlighter) << "SourceHighlighter::reloadModel TIME:" << timer.elapsed() << "msec";
}

#include "moc_sourcehighlighter.cpp"
