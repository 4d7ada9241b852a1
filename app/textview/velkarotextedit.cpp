#include "velkarotextedit.h"

#include "answermarkup.h"
#include "answermarkuploader.h"
#include "bzxfile.h"
#include "highlightsmodel.h"
#include "memosmodel.h"
#include "questionanswer.h"
#include "sharedmodelaccess.h"

#include <QCoreApplication>
#include <QFont>
#include <QKeyEvent>
#include <QQuickTextDocument>
#include <QTextCursor>
#include <QTextDocument>
#include <QtDebug>
#include <QtQuick/private/qquicktextcontrol_p.h>
#include <QtQuick/private/qquicktextedit_p_p.h>

namespace {

const QString kBodyOpening = QStringLiteral("<body style=\"white-space: pre-wrap;\">");
const QString kBodyClosing = QStringLiteral("</body>");

int weightOf(const QTextCharFormat &format)
{
    return format.hasProperty(QTextFormat::FontWeight) ? format.fontWeight() : QFont::Normal;
}

} // namespace

VelkaroTextEdit::VelkaroTextEdit(QQuickItem *parent)
    : QQuickTextEdit(parent)
{
    m_highlighter = new SourceHighlighter(this);
    m_highlightsModel = new HighlightsModel(this);
    m_memosModel = new MemosModel(this);
    setTextFormat(RichText);
    // A reader selects with shift and the arrow keys, Home and End too, also in a read-only
    // view (where Qt leaves it off): the source panel's long answers carry that selection
    // from one piece to the next.
    setSelectByKeyboard(true);

    connect(m_highlightsModel, &HighlightsModel::modelReady, this, &VelkaroTextEdit::highlightsReady);
    connect(m_highlightsModel, &HighlightsModel::highlightAdded, m_highlighter, &SourceHighlighter::highlightAdded);
    connect(m_highlightsModel, &HighlightsModel::highlightRemoved, m_highlighter,
            &SourceHighlighter::highlightRemoved);
    connect(m_highlightsModel, &HighlightsModel::colorsChanged, m_highlighter, &SourceHighlighter::rehighlight);
    connect(m_highlightsModel, &HighlightsModel::lineHeightChanged, this, &VelkaroTextEdit::lineHeightChanged);
    connect(m_memosModel, &MemosModel::modelReady, this, &VelkaroTextEdit::memosReady);
    connect(m_highlighter, &SourceHighlighter::offsetChanged, this, &VelkaroTextEdit::sourceOffsetChanged);

    // Qt's item marks every block of its text for drawing again at each change of the text,
    // so that each key typed into a long answer built the whole scene of its text anew (a
    // third of a second and more for 300,000 characters). The blocks a change touches are
    // marked already where the document reports the change, so the text change is handled
    // here without that marking.
    QQuickTextControl *control = QQuickTextEditPrivate::get(this)->control;
    if (QObject::disconnect(control, SIGNAL(textChanged()), this, SLOT(q_textChanged())))
        connect(control, SIGNAL(textChanged()), this, SLOT(textChangedInDocument()));
    else
        qWarning() << "The text item's own handling of text changes stays: it was not found";
}

void VelkaroTextEdit::textChangedInDocument()
{
    // As Qt's handler does: the text is read anew when asked for, its direction and
    // alignment follow its first block with a direction, and the item takes its new size.
    QQuickTextEditPrivate *d = QQuickTextEditPrivate::get(this);
    d->textCached = false;
    const QTextDocument *text = document();
    for (QTextBlock block = text->begin(); block != text->end(); block = block.next()) {
        d->contentDirection = d->textDirection(block.text());
        if (d->contentDirection != Qt::LayoutDirectionAuto)
            break;
    }
    d->determineHorizontalAlignment();
    d->updateDefaultTextOption();
    QMetaObject::invokeMethod(this, "updateSize", Qt::DirectConnection);
    polish();
    update();
    emit QQuickTextEdit::textChanged();
}

VelkaroTextEdit::~VelkaroTextEdit()
{
    m_highlighter->setEnabled(false);
    delete m_highlighter;
    delete m_highlightsModel;
    delete m_memosModel;
}

QAbstractItemModel *VelkaroTextEdit::highlightsModel() const
{
    return m_highlightsModel;
}

QAbstractItemModel *VelkaroTextEdit::memosModel() const
{
    return m_memosModel;
}

int VelkaroTextEdit::currentHighlight() const
{
    return m_highlighter->currentHighlight();
}

void VelkaroTextEdit::setCurrentHighlight(int highlightId)
{
    if (highlightId != m_highlighter->currentHighlight())
        m_highlighter->setCurrentHighlight(highlightId);
}

int VelkaroTextEdit::sourceOffset() const
{
    return m_highlighter->offset();
}

bool VelkaroTextEdit::autoRefreshHighlights() const
{
    return m_highlighter->autoRefreshHighlights();
}

void VelkaroTextEdit::setAutoRefreshHighlights(bool value)
{
    if (value != m_highlighter->autoRefreshHighlights())
        m_highlighter->setAutoRefreshHighlights(value);
}

double VelkaroTextEdit::lineHeight() const
{
    return m_highlightsModel->lineHeight();
}

void VelkaroTextEdit::setLineHeight(double value)
{
    if (!qFuzzyCompare(value, m_highlightsModel->lineHeight()))
        m_highlightsModel->setLineHeight(value);
}

void VelkaroTextEdit::setShowsSearchMarks(bool value)
{
    if (value == m_showsSearchMarks)
        return;
    m_showsSearchMarks = value;
    emit showsSearchMarksChanged();
}

QTextDocument *VelkaroTextEdit::document() const
{
    return const_cast<VelkaroTextEdit *>(this)->textDocument()->textDocument();
}

void VelkaroTextEdit::componentComplete()
{
    QQuickTextEdit::componentComplete();
    // Completing the item sets its text property's value into the document, so an answer
    // set before that is loaded now.
    if (m_requestWaitsForCompletion) {
        m_requestWaitsForCompletion = false;
        doSetAnswer();
    }
}

void VelkaroTextEdit::setAnswer(int questionId, int sourceId, const QString &answer, int plainOffset,
                                int styledOffset)
{
    m_request = {questionId, sourceId, answer, plainOffset, styledOffset};
    if (!isComponentComplete()) {
        m_requestWaitsForCompletion = true;
        return;
    }
    doSetAnswer();
}

void VelkaroTextEdit::doSetAnswer()
{
    qDebug() << "doSetAnswer";
    const AnswerRequest request = m_request;
    setHighlightEnabled(false);

    // The view may show this answer already, as rich text or as its raw markup.
    QTextDocument *doc = document();
    const bool textChanged = request.answer != doc->toPlainText() && request.answer != convertDocToHtml()
            && !(QuestionAnswer::isPlainText(request.answer)
                 && AnswerMarkup::storedForm(doc) == QuestionAnswer::storedPlainText(AnswerMarkup::contentText(request.answer)));
    if (textChanged) {
        // Only a window or an excerpt (which starts past the stored prefix) needs the look-up.
        const bool excerpt = request.plainOffset > 0 || m_showsSearchMarks;
        const bool plainText = QuestionAnswer::isPlainText(request.answer)
                || (excerpt && storedAsPlainText(request.sourceId, request.questionId));
        QString markup = request.answer;
        if (!plainText && !markup.startsWith(kBodyOpening))
            markup.prepend(kBodyOpening + QLatin1Char('\n'));
        if (!plainText && !markup.endsWith(kBodyClosing))
            markup.append(QLatin1Char('\n') + kBodyClosing);
        // Laying out a text longer than any import takes would stop the window for minutes
        // and could exhaust memory; the source panel shows a notice in its place.
        if (markup.length() > QuestionAnswer::maximumShownLength
            && AnswerMarkupLoader::shownText(markup).length() > QuestionAnswer::maximumShownLength) {
            qWarning() << "An answer too long to show is left out of the view:" << request.sourceId
                       << request.questionId;
            markup = kBodyOpening + QLatin1Char('\n') + kBodyClosing;
        }
        if (textFormat() == PlainText)
            setText(markup);
        else
            AnswerMarkupLoader::load(doc, markup,
                                     m_showsSearchMarks ? AnswerMarkupLoader::Marks::StoredTagsAndSearchMarks
                                                        : AnswerMarkupLoader::Marks::StoredTags,
                                     plainText ? AnswerMarkupLoader::Form::PlainText
                                               : AnswerMarkupLoader::Form::AsStored);
    }

    const bool questionIdChanged = request.questionId != m_questionId;
    m_questionId = request.questionId;
    const bool sourceIdChanged = request.sourceId != m_sourceId;
    m_sourceId = request.sourceId;
    const bool offsetChanged = request.plainOffset != m_plainOffset || request.styledOffset != m_styledOffset;
    m_plainOffset = request.plainOffset;
    m_styledOffset = request.styledOffset;
    qDebug("%i %i %i %i", int(questionIdChanged), int(sourceIdChanged), int(textChanged), int(offsetChanged));

    // The highlighter keeps the view's answer, so a repaint it is asked for never finds
    // itself without one.
    m_highlighter->setQuestionId(m_questionId);
    m_highlighter->setSourceId(m_sourceId);
    m_highlighter->setOffset(m_styledOffset);

    if (!questionIdChanged && !sourceIdChanged && !textChanged && !offsetChanged) {
        setHighlightEnabled(true);
        emit answerLoaded();
        return;
    }

    m_highlightsModel->load(m_sourceId, m_questionId, m_styledOffset, length());
    m_memosModel->load(m_sourceId, m_questionId, m_styledOffset, length());
    if (!isReadOnly())
        emit answerPreloaded();
    if (textChanged)
        emit QQuickTextEdit::textChanged();
    if (questionIdChanged)
        emit this->questionIdChanged();
    if (sourceIdChanged)
        emit this->sourceIdChanged();
    if (offsetChanged)
        emit this->offsetChanged();
}

bool VelkaroTextEdit::storedAsPlainText(int sourceId, int questionId)
{
    // A window or an excerpt no longer starts with the stored form's prefix; the answer it
    // was cut from tells.
    const QuestionAnswerModelAccess *answers = BZXFile::instance()->questionAnswerMainModelAccess();
    return answers && answers->answer(sourceId, questionId).isPlainText();
}

bool VelkaroTextEdit::isStaleReport(int sourceId, int questionId, int sourceOffset, int sourceLength) const
{
    return isReadOnly()
            && (sourceId != m_sourceId || questionId != m_questionId || sourceOffset != m_styledOffset
                || sourceLength != length());
}

void VelkaroTextEdit::highlightsReady(int sourceId, int questionId, int sourceOffset, int sourceLength)
{
    if (isStaleReport(sourceId, questionId, sourceOffset, sourceLength))
        return;
    m_highlightsArrived = true;
    m_highlighter->setModel(m_highlightsModel->records());
    setHighlightEnabled(true);
    if (m_memosArrived)
        emit answerLoaded();
}

void VelkaroTextEdit::memosReady(int sourceId, int questionId, int sourceOffset, int sourceLength)
{
    if (isStaleReport(sourceId, questionId, sourceOffset, sourceLength))
        return;
    m_memosArrived = true;
    if (m_highlightsArrived)
        emit answerLoaded();
}

void VelkaroTextEdit::rehighlight()
{
    if (isComponentComplete())
        m_highlighter->reloadModel();
}

QString VelkaroTextEdit::convertDocToHtml() const
{
    return AnswerMarkup::documentToHtml(document());
}

template <class HasFormat>
void VelkaroTextEdit::toggleFormat(int start, int end, HasFormat hasFormat, const QTextCharFormat &on,
                                   const QTextCharFormat &off)
{
    QTextDocument *doc = document();
    const int textLength = doc->characterCount() - 1;
    start = qBound(0, start, textLength);
    end = qBound(start, end, textLength);

    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    cursor.setPosition(start);
    bool everyCharacterHasIt = true;
    while (cursor.position() < end && cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor)) {
        if (!hasFormat(cursor.charFormat())) {
            everyCharacterHasIt = false;
            break;
        }
    }
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(everyCharacterHasIt ? off : on);
    cursor.endEditBlock();
}

void VelkaroTextEdit::setBold(int start, int end)
{
    QTextCharFormat on;
    on.setFontWeight(QFont::Bold);
    QTextCharFormat off;
    off.setFontWeight(document()->defaultFont().weight());
    toggleFormat(start, end, [](const QTextCharFormat &format) { return weightOf(format) == QFont::Bold; }, on, off);
}

void VelkaroTextEdit::setItalic(int start, int end)
{
    QTextCharFormat on;
    on.setFontItalic(true);
    QTextCharFormat off;
    off.setFontItalic(false);
    toggleFormat(start, end, [](const QTextCharFormat &format) { return format.fontItalic(); }, on, off);
}

void VelkaroTextEdit::setUnderline(int start, int end)
{
    QTextCharFormat on;
    on.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    QTextCharFormat off;
    off.setUnderlineStyle(QTextCharFormat::NoUnderline);
    toggleFormat(start, end, [](const QTextCharFormat &format) { return format.fontUnderline(); }, on, off);
}

void VelkaroTextEdit::replayKey(int key, int modifiers, const QString &text)
{
    // Sent to the item itself, as the window sends a key to the item with the keyboard.
    QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
    QCoreApplication::sendEvent(this, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::KeyboardModifiers(modifiers), text);
    QCoreApplication::sendEvent(this, &release);
}

void VelkaroTextEdit::setHighlights(const QList<Highlight> &highlights)
{
    m_highlightsModel->setHighlights(highlights, m_sourceId, m_questionId);
}

void VelkaroTextEdit::setHighlightEnabled(bool enabled)
{
    m_highlighter->setEnabled(enabled);
    // The item does not notice format changes: it is told to measure its text and draw
    // all of it again. (Nudging the width did the same with two more layouts of the whole
    // text, which made a long answer slow to show.)
    QMetaObject::invokeMethod(this, "updateSize");
    QMetaObject::invokeMethod(this, "updateWholeDocument");
}

QString VelkaroTextEdit::wrapInPreWrapBody(const QString &content)
{
    return AnswerMarkup::wrapInPreWrapBody(content);
}

QString VelkaroTextEdit::documentToHtml(const QTextDocument *document)
{
    return AnswerMarkup::documentToHtml(document);
}

QString VelkaroTextEdit::stripPreWrapBody(const QString &markup)
{
    return AnswerMarkup::stripPreWrapBody(markup);
}
