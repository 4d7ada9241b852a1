#include "docxsourceexporter.h"

#include "bzxfile.h"
#include "docxmarkup.h"
#include "docxpackage.h"
#include "sharedmodelaccess.h"

#include <QDebug>
#include <QDir>
#include <QUuid>

#include <algorithm>

using namespace DocxMarkup;

namespace {

// Enough of a title to recognise the file by, short enough that id, title and extension
// stay within the 255 bytes file systems allow for a name.
constexpr int maxTitleInFileName = 75;

bool isRefusedInFileName(QChar c)
{
    static const QString refused = QStringLiteral("\\/:*?\"<>|");
    const ushort unicode = c.unicode();
    return refused.contains(c) || unicode < 0x20 || (unicode >= 0x7F && unicode <= 0x9F);
}

// A highlight's start or end, at its position in the text.
struct CommentMark
{
    int position;
    bool isEnd;
    Highlight highlight;
};

} // namespace

DocxSourceExporter::DocxSourceExporter(BZXFile *store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
}

bool DocxSourceExporter::doExportAllSources(const QString &path)
{
    if (!m_store || !m_store->sourceModelAccess())
        return false;
    return doExport(path, m_store->sourceModelAccess()->records(), true);
}

bool DocxSourceExporter::doExportSeparateSources(const QString &folder, bool useGUID, bool includeTitle)
{
    if (!m_store || !m_store->sourceModelAccess())
        return false;
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.mkpath(QStringLiteral("."))) {
        qDebug() << Q_FUNC_INFO << "Cannot create output folder" << folder;
        return false;
    }

    bool result = true;
    const QList<Source> sources = m_store->sourceModelAccess()->records();
    for (const Source &source : sources) {
        QString fileName;
        if (useGUID) {
            const QUuid guid = m_store->sourceGuid(source.sourceId());
            if (!guid.isNull())
                fileName = guid.toString(QUuid::WithoutBraces) + QStringLiteral(".docx");
        } else {
            const QString title = source.title().trimmed();
            fileName = sourceFileName(source.sourceId(), title.isEmpty() ? tr("Untitled", "Source title") : title);
        }
        if (fileName.isEmpty() || !doExport(dir.filePath(fileName), {source}, includeTitle)) {
            qDebug() << "Failed to export Source:" << (fileName.isEmpty() ? QString::number(source.sourceId()) : fileName);
            result = false;
        }
    }
    return result;
}

bool DocxSourceExporter::doExport(const QString &path, const QList<Source> &sources, bool includeTitle)
{
    if (!m_store || !m_store->questionModelAccess() || !m_store->questionAnswerMainModelAccess())
        return false;
    resetDocument();
    m_document = documentHeader();
    m_comments = commentsHeader();

    const QList<Question> questions = m_store->questionModelAccess()->records();
    const QuestionAnswerModelAccess *answers = m_store->questionAnswerMainModelAccess();
    for (const Source &source : sources) {
        if (includeTitle)
            writeHeading("Heading1", source.title());
        for (const Question &question : questions)
            writeAnswer(answers->answer(source.sourceId(), question.questionId()));
    }

    m_document += documentFooter();
    m_comments += commentsFooter();
    return packageDocx(path);
}

QByteArray DocxSourceExporter::formatText(const QString &text, bool plainText)
{
    m_runOutput.clear();
    int position = 0;
    for (MarkupTag token = findNextMarkupTag(text, position, plainText); token.position >= 0;
         token = findNextMarkupTag(text, position, plainText)) {
        writeRun(text.mid(position, token.position - position));
        if (token.tag == QLatin1String("\n")) {
            m_runOutput += lineBreakRun(m_runProperties);
        } else {
            const bool opening = token.tag.at(1) != QLatin1Char('/');
            const QChar letter = token.tag.at(token.tag.size() - 2);
            bool &flag = letter == QLatin1Char('b') ? m_bold : letter == QLatin1Char('i') ? m_italic : m_underline;
            if (flag != opening) {
                flag = opening;
                m_propertiesChanged = true;
            }
        }
        position = token.position + token.tag.size();
    }
    writeRun(text.mid(position));
    return m_runOutput;
}

QString DocxSourceExporter::sourceFileName(int sourceId, const QString &title)
{
    QString name = title;
    for (QChar &c : name) {
        if (isRefusedInFileName(c))
            c = QLatin1Char('_');
    }
    if (name.size() > maxTitleInFileName)
        name.truncate(name.at(maxTitleInFileName - 1).isHighSurrogate() ? maxTitleInFileName - 1 : maxTitleInFileName);
    // A surrogate without its partner cannot be encoded as a file name.
    for (int i = 0; i < name.size(); ++i) {
        if (name.at(i).isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate())
            ++i;
        else if (name.at(i).isSurrogate())
            name[i] = QLatin1Char('_');
    }
    return QStringLiteral("%1_%2.docx").arg(sourceId).arg(name);
}

void DocxSourceExporter::resetDocument()
{
    m_bold = m_italic = m_underline = m_propertiesChanged = false;
    m_runProperties.clear();
    m_runOutput.clear();
    m_document.clear();
    m_comments.clear();
}

void DocxSourceExporter::writeHeading(const QByteArray &styleId, const QString &text)
{
    m_document += headingParagraphStart(styleId) + formatText(text) + paragraphEnd();
}

void DocxSourceExporter::writeAnswer(const QuestionAnswer &answer)
{
    const QList<Highlight> highlights = m_store->highlights(answer.sourceId(), answer.questionId());
    QList<CommentMark> marks;
    for (const Highlight &highlight : highlights)
        marks.append({highlight.start(), false, highlight});
    for (const Highlight &highlight : highlights)
        marks.append({highlight.start() + highlight.length(), true, highlight});
    // Stable, so a mark that starts where another ends still comes first, and an empty
    // highlight's start precedes its end.
    std::stable_sort(marks.begin(), marks.end(),
                     [](const CommentMark &a, const CommentMark &b) { return a.position < b.position; });

    const QString question = m_store->questionModelAccess()->questionTitle(answer.questionId());
    if (!question.isEmpty())
        writeHeading("Heading2", question);

    m_document += paragraphStart();
    const QString text = answer.answer();
    if (text.isEmpty())
        m_document += formatText(tr("-- NO ANSWER --"));

    const QPair<int, int> body = answer.bodyRange();
    const int bodyEnd = qMax(body.first, text.size() - body.second);
    int position = body.first;
    for (const CommentMark &mark : marks) {
        // A highlight reaching past the text closes before the closing body tag.
        const int stored = qBound(body.first, answer.plainToStoredOffset(mark.position, mark.isEnd), bodyEnd);
        if (stored > position) {
            m_document += formatText(text.mid(position, stored - position), answer.isPlainText());
            position = stored;
        }
        const int id = mark.highlight.highlightId();
        if (mark.isEnd) {
            m_document += commentRangeEnd(id);
        } else {
            m_document += commentRangeStart(id);
            writeComment(mark.highlight);
        }
    }

    // The line feed that the stored form puts before its closing tag is not text, so it
    // alone is not written; any other last character is.
    const int left = bodyEnd - position;
    const bool onlyClosingLineFeed = left == 1 && body.second > 0 && text.at(position) == QLatin1Char('\n');
    if (left > 0 && !onlyClosingLineFeed)
        m_document += formatText(text.mid(position, left), answer.isPlainText());
    m_document += paragraphEnd();
}

void DocxSourceExporter::writeComment(const Highlight &highlight)
{
    const QString zelbiTitle = m_store->zelbi(highlight.zelbiId()).title();
    const QByteArray author = QByteArray::number(highlight.zelbiId()) + ": " + escapeXml(zelbiTitle);
    // Word reads the date as UTC.
    const QDateTime timestamp = highlight.timestamp();
    const QByteArray date = timestamp.isValid()
            ? timestamp.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'")).toLatin1()
            : QByteArray();
    m_comments += comment(highlight.highlightId(), author, date, escapeXml(zelbiTitle + " by " + highlight.author()));
}

void DocxSourceExporter::writeRun(const QString &text)
{
    if (m_propertiesChanged) {
        m_runProperties = runProperties(m_bold, m_italic, m_underline);
        m_propertiesChanged = false;
    }
    m_runOutput += textRun(m_runProperties, text);
}

bool DocxSourceExporter::packageDocx(const QString &path)
{
    return DocxPackage::write(path, m_comments, m_document);
}
