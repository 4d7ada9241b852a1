#include "rtftohtml.h"

#include "answermarkup.h"
#include "rtfreader.h"
#include "textdocumentrtfoutput.h"

#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace {

// Whether any paragraph holds more than white space; most documents answer at the first.
bool holdsText(const QTextDocument &document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        if (!std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); }))
            return true;
    }
    return false;
}

} // namespace

QString rtfToHtml(const QString &path)
{
    RtfReader::Reader reader;
    QTextDocument document;
    // Nobody undoes an import's reading: a step per insert would only cost time and memory.
    document.setUndoRedoEnabled(false);
    {
        RtfReader::TextDocumentRtfOutput output(&document);
        if (!reader.open(path))
            return QString();
        reader.parseTo(&output);
        reader.close();
    }
    // A document of nothing but empty paragraphs holds no text: its markup is empty too.
    if (!holdsText(document))
        return AnswerMarkup::wrapInPreWrapBody(QString());
    return AnswerMarkup::storedForm(&document);
}
