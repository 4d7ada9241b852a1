#include "rtftohtml.h"

#include "answermarkup.h"
#include "rtfreader.h"
#include "textdocumentrtfoutput.h"

#include <QTextDocument>

#include <algorithm>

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
    const QString text = document.toPlainText();
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); }))
        return AnswerMarkup::wrapInPreWrapBody(QString());
    return AnswerMarkup::storedForm(&document);
}
