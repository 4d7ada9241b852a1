#include "rtftohtml.h"

#include "answermarkup.h"
#include "rtfreader.h"
#include "textdocumentrtfoutput.h"

#include <QTextDocument>

QString rtfToHtml(const QString &path)
{
    RtfReader::Reader reader;
    QTextDocument document;
    // Nobody undoes an import's reading: a step per insert would only cost time and memory.
    document.setUndoRedoEnabled(false);
    RtfReader::TextDocumentRtfOutput output(&document);
    if (!reader.open(path))
        return QString();
    reader.parseTo(&output);
    reader.close();
    return AnswerMarkup::storedForm(&document);
}
