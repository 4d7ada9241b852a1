/*
 * Tests how SourceImporter brings documents into a project by four routes: one file read for a
 * preview and then saved, several files or a folder as one batch, and the clipboard. Each test
 * uses a project from ImportProjectFixture (free-flow or of questions) and a ScriptedDesktop,
 * whose recorded messages, dialog captions and progress state the tests check. Helpers in the
 * anonymous namespace build text, RTF, Word and PDF bytes. The Kind tables pair each document with
 * the answer it should store and the text it should show in each kind of project, and a
 * data-driven test crosses them with every route. Other slots cover undo grouping, summaries that
 * name refused files, cancellation, PDF converter time limits, a missing converter, reader
 * exceptions and length limits, with a converter script bundled into a temporary program folder
 * and removed after each test.
 */
#include "answermarkup.h"
#include "answermarkuploader.h"
#include "bzxfile.h"
#include "childtestrun.h"
#include "importprojectfixture.h"
#include "messagecapture.h"
#include "pdfconversions.h"
#include "pdffixtures.h"
#include "pdftextextractor.h"
#include "questionanswer.h"
#include "scripteddesktop.h"
#include "sourceimporter.h"
#include "sourcemodel.h"
#include "testwaits.h"
#include "wordpackage.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLocale>
#include <QTest>
#include <QPainter>
#include <QPdfWriter>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>

namespace {
using Fixture = ImportProjectFixture;

// Packages a WordprocessingML main part as a .docx; every Word document in these tests goes
// through WordPackage, so a package needs only its XML.
QByteArray wordPackage(const QByteArray &documentXml)
{
    return WordPackage::package(documentXml);
}

// A Word document of one paragraph.
QByteArray wordDocument(const QByteArray &paragraphXml)
{
    // Puts the given paragraph content inside w:document/w:body/w:p under the WordprocessingML
    // namespace. The content goes in unescaped, so callers that want a literal '<' in the text
    // pass &lt;, as the tag-like rows do.
    return wordPackage("<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
                       "<w:p>" + paragraphXml + "</w:p></w:body></w:document>");
}

// A one-run Word document whose text is taken as given, e.g. docx("from word") gives one paragraph
// reading "from word".
QByteArray docx(const QByteArray &text)
{
    return wordDocument("<w:r><w:t>" + text + "</w:t></w:r>");
}

QByteArray run(const QByteArray &text, bool bold = false)
{
    // xml:space="preserve" keeps leading and trailing spaces, which the expected texts need:
    // run("Q: Topic? A: plain ") followed by run("bold", true) must read "plain bold" with its
    // space. A bold run gets w:b in its run properties, which the importer is expected to store as
    // <b>…</b>.
    return "<w:r>" + QByteArray(bold ? "<w:rPr><w:b/></w:rPr>" : "") + "<w:t xml:space=\"preserve\">" + text
            + "</w:t></w:r>";
}

QByteArray pdfDocument(const QString &line)
{
    // Renders one line of text onto a single PDF page in memory, so the PDF rows test a real
    // converter run and not a hand-written file.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer and painter live in their own block so that the painter ends and the writer
        // finishes the PDF before the bytes are returned; returning from inside the block would
        // give an unfinished document.
        QPdfWriter writer(&buffer);
        QPainter painter(&writer);
        QFont font = painter.font();
        font.setPointSize(14);
        painter.setFont(font);
        // The point is in the writer's device units; the text only has to land on the page for the
        // converter to find it.
        painter.drawText(QPointF(500, 1000), line);
    }
    return bytes;
}

// The form the tests expect for formatted answers: the content wrapped by AnswerMarkup's pre-wrap
// body, as stored for RTF and Word text with formatting.
QString wrap(const QString &content)
{
    return AnswerMarkup::wrapInPreWrapBody(content);
}

// The stored form expected for text that carries no formatting, e.g. text files and PDF output,
// whose tag-like characters must stay characters.
QString plain(const QString &text)
{
    return QuestionAnswer::storedPlainText(text);
}

// A kind of document, and what becomes of it in each kind of project.
struct Kind
{
    // Row name for QTest; it is combined with the project kind and the route into names such as
    // "rtf, questions, folder".
    const char *name;
    // Written under the project's "in" folder; its suffix picks the reader, and ".pdf" rows are
    // left out of the folder route and skipped when no converter is installed.
    QString fileName;
    // The file's exact content as written to disk.
    QByteArray bytes;
    // Empty when the kind cannot come from the clipboard.
    QString clipboardText;
    // Free-flow project: the whole text is the answer.
    QString freeFlowStored;
    // The plain text the view shows for freeFlowStored; also checked against shownLength and
    // AnswerMarkup::contentText.
    QString freeFlowShown;
    // Project of questions: the answer to the question "Topic?".
    QString structuredStored;
    // The plain text shown for structuredStored, i.e. only the answer after "A:" without the "Q:
    // Topic? A: " prefix.
    QString structuredShown;
    // Why the file is not imported, after its name; empty when it is.
    QString refusal = QString();
};

// ---- Word documents as Word shows them, and documents without text -------------------------

QByteArray wordRun(const QByteArray &properties, const QByteArray &text)
{
    // A run whose properties are given as raw XML; wordRun("", …) gives an empty rPr, and
    // wordRun("<w:vanish/>", …) a hidden run.
    return "<w:r><w:rPr>" + properties + "</w:rPr><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}

QByteArray wordParagraph(const QByteArray &content, int numId = 0, int level = 0)
{
    // numId 0 leaves the paragraph without w:pPr, so it is no list item; otherwise it becomes item
    // level `level` of list `numId`, e.g. wordParagraph(x, 1, 1) is the second level of num 1.
    const QByteArray numbering = numId ? "<w:pPr><w:numPr><w:ilvl w:val=\"" + QByteArray::number(level)
                    + "\"/><w:numId w:val=\"" + QByteArray::number(numId) + "\"/></w:numPr></w:pPr>"
                                       : QByteArray();
    return "<w:p>" + numbering + content + "</w:p>";
}

// Packages a body with extra parts keyed by their names ("numbering", "footnotes", "styles",
// "settings", …), each built by WordPackage::part or notes.
QByteArray wordWithParts(const QByteArray &body, const QMap<QString, QByteArray> &parts)
{
    return WordPackage::package(WordPackage::document(body), parts);
}

QByteArray wordNote(const QByteArray &kind, const QByteArray &text)
{
    // Builds a footnotes or endnotes part as Word writes it: a separator note with id 0, then note
    // id 1 whose paragraph starts with its own reference mark and then " " plus the text. Only id
    // 1 is meant to be referenced from the body.
    return WordPackage::part("w:" + kind + "s",
                             "<w:" + kind + " w:type=\"separator\" w:id=\"0\"><w:p><w:r><w:separator/></w:r></w:p></w:"
                                     + kind + "><w:" + kind + " w:id=\"1\"><w:p><w:r><w:" + kind + "Ref/></w:r>"
                                     + wordRun("", " " + text) + "</w:p></w:" + kind + ">");
}

QByteArray wordStyle(const QByteArray &id, const QByteArray &inside)
{
    // A character style with the given id; the inside XML holds its run properties and may name a
    // w:basedOn parent, as the "Loud" style does.
    return "<w:style w:type=\"character\" w:styleId=\"" + id + "\">" + inside + "</w:style>";
}

// Lists, notes, character styles, hidden text, ruby, symbol fonts and markers cut into runs,
// each as Word writes it, with what the text shows; and documents that show no text at all.
QList<Kind> wordDocumentKinds()
{
    // Every Word row of this table starts its paragraph with this run, so the question "Topic?"
    // and the markers sit in one run apart from the answer.
    const QByteArray topic = wordRun("", "Q: Topic? A: ");
    const QString prefix = QStringLiteral("Q: Topic? A: ");
    // Two abstract lists and three nums. Nums 1 and 2 share abstract list 0 (decimal "%1." at
    // level 0; lower letters "%1.%2" with a space suffix at level 1); num 2 also restarts level 0
    // at 1. Num 3 uses abstract list 1, a bullet whose level text is in the Symbol font.
    const QByteArray numbering = WordPackage::part(
            "w:numbering",
            "<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/>"
            "<w:lvlText w:val=\"%1.\"/></w:lvl><w:lvl w:ilvl=\"1\"><w:start w:val=\"1\"/><w:numFmt w:val=\"lowerLetter\"/>"
            "<w:suff w:val=\"space\"/><w:lvlText w:val=\"%1.%2\"/></w:lvl></w:abstractNum>"
            "<w:abstractNum w:abstractNumId=\"1\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"bullet\"/>"
            "<w:lvlText w:val=\"\xEF\x82\xB7\"/><w:rPr><w:rFonts w:ascii=\"Symbol\" w:hAnsi=\"Symbol\"/></w:rPr></w:lvl>"
            "</w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>"
            "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"0\"/><w:lvlOverride w:ilvl=\"0\"><w:startOverride w:val=\"1\"/>"
            "</w:lvlOverride></w:num><w:num w:numId=\"3\"><w:abstractNumId w:val=\"1\"/></w:num>");
    // Plan, Ask, Listen and Write are items of num 1 at levels 0, 1, 1, 0; Again is an item of num
    // 2 and Point of num 3, the bullet list.
    const QByteArray list = wordWithParts(
            wordParagraph(topic + wordRun("", "Steps")) + wordParagraph(wordRun("", "Plan"), 1, 0)
                    + wordParagraph(wordRun("", "Ask"), 1, 1) + wordParagraph(wordRun("", "Listen"), 1, 1)
                    + wordParagraph(wordRun("", "Write"), 1, 0) + wordParagraph(wordRun("", "Again"), 2, 0)
                    + wordParagraph(wordRun("", "Point"), 3, 0),
            {{QStringLiteral("numbering"), numbering}});
    // Worked from the numbering: Plan is 1., Ask and Listen are 1.a and 1.b followed by a space
    // (the level's suffix), Write is 2.; Again restarts at 1. because num 2 overrides its start;
    // Point gets the bullet. Labels on level 0 are followed by a tab, and each paragraph ends with
    // a blank line.
    const QString listText = QString::fromUtf8("Steps\n\n1.\tPlan\n\n1.a Ask\n\n1.b Listen\n\n2.\tWrite\n\n1.\tAgain\n\n"
                                               "\xE2\x80\xA2\tPoint");

    // One footnote and one endnote reference in the answer; their texts come from wordNote's id 1
    // in each part.
    const QByteArray notes = wordWithParts(
            wordParagraph(topic + wordRun("", "Ouch.") + "<w:r><w:footnoteReference w:id=\"1\"/></w:r>"
                          + wordRun("", " The end.") + "<w:r><w:endnoteReference w:id=\"1\"/></w:r>"),
            {{QStringLiteral("footnotes"), wordNote("footnote", "A tachyon walks into a bar.")},
             {QStringLiteral("endnotes"), wordNote("endnote", "Fin.")}});
    // The footnote is labelled [1] and the endnote [i]: each kind is numbered in its own format,
    // and the note texts follow the body, footnotes first.
    const QString notesText = QStringLiteral("Ouch.[1] The end.[i]\n\n[1] A tachyon walks into a bar.\n\n[i] Fin.");

    // Three of each kind, each counted on its own: the footnotes in the document's format, the
    // endnotes in their section's, from its start.
    const auto threeNotes = [](const QByteArray &kind, const QByteArray &text) {
        // Notes with ids 1, 2 and 3 whose paragraphs read "<text> 1", "<text> 2" and "<text> 3".
        QByteArray content;
        for (const char *id : {"1", "2", "3"})
            content += WordPackage::note(kind, id, wordParagraph(wordRun("", text + " " + id)));
        return WordPackage::notes(kind, content);
    };
    // Builds " F" + footnote reference + " E" + endnote reference for each id, so the two kinds
    // alternate in the body.
    QByteArray marked;
    for (const char *id : {"1", "2", "3"}) {
        marked += wordRun("", " F") + WordPackage::reference("footnote", id) + wordRun("", " E")
                + WordPackage::reference("endnote", id);
    }
    // The settings part sets upper-letter footnotes and the section sets decimal endnotes starting
    // at 5, so the three footnotes become A, B, C and the three endnotes 5, 6, 7, each counted
    // separately although they alternate in the body.
    const QByteArray numberedNotes = wordWithParts(
            wordParagraph(topic + wordRun("", "Notes:") + marked)
                    + "<w:sectPr><w:endnotePr><w:numFmt w:val=\"decimal\"/><w:numStart w:val=\"5\"/></w:endnotePr></w:sectPr>",
            {{QStringLiteral("footnotes"), threeNotes("footnote", "Footnote")},
             {QStringLiteral("endnotes"), threeNotes("endnote", "Endnote")},
             {QStringLiteral("settings"),
              WordPackage::part("w:settings", "<w:footnotePr><w:numFmt w:val=\"upperLetter\"/></w:footnotePr>")}});
    // Shows the order: marks in the body where the references were, then all footnotes, then all
    // endnotes, each paragraph separated by a blank line.
    const QString numberedNotesText = QStringLiteral(
            "Notes: F[A] E[5] F[B] E[6] F[C] E[7]\n\n[A] Footnote 1\n\n[B] Footnote 2\n\n[C] Footnote 3\n\n"
            "[5] Endnote 1\n\n[6] Endnote 2\n\n[7] Endnote 3");

    // Emoji as recent Word versions write them, in the text, a table cell and a footnote.
    const QByteArray cat("\xF0\x9F\x90\xB1");
    // The same emoji in the body text, a table cell and a footnote, each written by
    // WordPackage::emojiRun; the table cell becomes a paragraph of its own in the expected text.
    const QByteArray emoji = wordWithParts(
            wordParagraph(topic + wordRun("", "Hello inline ") + WordPackage::emojiRun("1F431", cat)) + "<w:tbl><w:tr>"
                    + WordPackage::tableCell(wordParagraph(WordPackage::emojiRun("1F431", cat) + wordRun("", " cell")))
                    + "</w:tr></w:tbl>" + wordParagraph(wordRun("", "Note") + WordPackage::reference("footnote", "1")),
            {{QStringLiteral("footnotes"),
              WordPackage::notes("footnote", WordPackage::note("footnote", "1", wordParagraph(wordRun("", "Cat ")
                                                                                               + WordPackage::emojiRun("1F431", cat))))}});
    const QString emojiText = QStringLiteral("Hello inline \U0001F431\n\n\U0001F431 cell\n\nNote[1]\n\n[1] Cat \U0001F431");

    // Strong and Emphasis map to bold and italic; Loud is based on Strong and adds underline, so
    // it must inherit the bold. Secret, a hidden style, is defined here but no run uses it.
    const QByteArray styles = wordWithParts(
            wordParagraph(topic + wordRun("<w:rStyle w:val=\"Strong\"/>", "strong") + wordRun("", " ")
                          + wordRun("<w:rStyle w:val=\"Emphasis\"/>", "soft") + wordRun("", " ")
                          + wordRun("<w:rStyle w:val=\"Loud\"/>", "loud")),
            {{QStringLiteral("styles"),
              WordPackage::part("w:styles", wordStyle("Strong", "<w:rPr><w:b/></w:rPr>")
                                                    + wordStyle("Emphasis", "<w:rPr><w:i/></w:rPr>")
                                                    + wordStyle("Loud", "<w:basedOn w:val=\"Strong\"/><w:rPr><w:u "
                                                                        "w:val=\"single\"/></w:rPr>")
                                                    + wordStyle("Secret", "<w:rPr><w:vanish/></w:rPr>"))}});
    // Loud comes out as bold plus underline from the style chain; the free-flow shown text in the
    // table drops the tags and reads "strong soft loud".
    const QString stylesText = QStringLiteral("<b>strong</b> <i>soft</i> <b><u>loud</b></u>");

    // " hidden" is hidden directly and " secret" through its style; both must vanish, leaving
    // "shown too".
    const QByteArray hidden = wordWithParts(
            wordParagraph(topic + wordRun("", "shown") + wordRun("<w:vanish/>", " hidden")
                          + wordRun("<w:rStyle w:val=\"Secret\"/>", " secret") + wordRun("", " too")),
            {{QStringLiteral("styles"), WordPackage::part("w:styles", wordStyle("Secret", "<w:rPr><w:vanish/></w:rPr>"))}});

    // A ruby element holds an annotation in w:rt and its base text in w:rubyBase.
    const QByteArray ruby = WordPackage::package(WordPackage::document(wordParagraph(
            topic + "<w:r><w:ruby><w:rubyPr/><w:rt><w:r><w:t>\xE3\x81\xA8\xE3\x81\x86\xE3\x81\x8D\xE3\x82\x87\xE3\x81\x86"
                    "</w:t></w:r></w:rt><w:rubyBase><w:r><w:t>\xE6\x9D\xB1\xE4\xBA\xAC</w:t></w:r></w:rubyBase></w:ruby></w:r>"
            + wordRun("", "."))));
    // Holds the base text's bytes followed by "."; the annotation's bytes are absent, so it is
    // expected to be dropped.
    const QString rubyText = QString::fromUtf8("\xE6\x9D\xB1\xE4\xBA\xAC.");

    // Four w:sym characters, from Symbol, Wingdings, Webdings and again Symbol, separated by
    // spaces in one run.
    const QByteArray symbols = WordPackage::package(WordPackage::document(wordParagraph(
            topic + "<w:r><w:sym w:font=\"Symbol\" w:char=\"F061\"/><w:t xml:space=\"preserve\"> </w:t>"
                    "<w:sym w:font=\"Wingdings\" w:char=\"F0FC\"/><w:t xml:space=\"preserve\"> </w:t>"
                    "<w:sym w:font=\"Webdings\" w:char=\"F061\"/><w:t xml:space=\"preserve\"> </w:t>"
                    "<w:sym w:font=\"Symbol\" w:char=\"F0F0\"/></w:r>")));
    // The first three symbols map to characters; the last one is expected as the replacement
    // character.
    const QString symbolsText = QStringLiteral("\u03B1 \u2713 \u2714 \uFFFD");

    // Word cuts a word into runs of one format where it was edited: the marker stays whole.
    const QByteArray split = WordPackage::package(WordPackage::document(
            wordParagraph(wordRun("<w:b/>", "Q") + wordRun("<w:b/>", ": Topic? ") + wordRun("<w:b/>", "A")
                          + wordRun("<w:b/>", ":") + wordRun("", " answer"))));

    // Shared refusal reason; the rows that use it leave every expected text null, since nothing is
    // stored.
    const QString empty = QStringLiteral("holds no text that could be read");
    // Field order follows Kind. For Word rows the free-flow texts end with "\n\n" because the last
    // paragraph ends as each paragraph does, while the answer under "Topic?" stops before it.
    return {
            {"docx with a numbered list, a restart and bullets", "list.docx", list, QString(),
             wrap(prefix + listText + "\n\n"), prefix + listText + "\n\n", wrap(listText), listText},
            {"docx with footnotes and endnotes", "notes.docx", notes, QString(), wrap(prefix + notesText + "\n\n"),
             prefix + notesText + "\n\n", wrap(notesText), notesText},
            {"docx with three notes of each kind in the formats it sets", "numbered.docx", numberedNotes, QString(),
             wrap(prefix + numberedNotesText + "\n\n"), prefix + numberedNotesText + "\n\n", wrap(numberedNotesText),
             numberedNotesText},
            {"docx with emoji as Word writes them", "emoji.docx", emoji, QString(), wrap(prefix + emojiText + "\n\n"),
             prefix + emojiText + "\n\n", wrap(emojiText), emojiText},
            {"docx with character styles", "styles.docx", styles, QString(), wrap(prefix + stylesText + "\n\n"),
             prefix + "strong soft loud\n\n", wrap(stylesText), "strong soft loud"},
            {"docx with hidden text", "hidden.docx", hidden, QString(), wrap(prefix + "shown too\n\n"),
             prefix + "shown too\n\n", wrap("shown too"), "shown too"},
            {"docx with ruby", "ruby.docx", ruby, QString(), wrap(prefix + rubyText + "\n\n"), prefix + rubyText + "\n\n",
             wrap(rubyText), rubyText},
            {"docx with Symbol, Wingdings and Webdings characters", "dings.docx", symbols, QString(),
             wrap(prefix + symbolsText + "\n\n"), prefix + symbolsText + "\n\n", wrap(symbolsText), symbolsText},
            {"docx with markers split over runs", "split.docx", split, QString(),
             wrap("<b>Q: Topic? A:</b> answer\n\n"), "Q: Topic? A: answer\n\n", wrap("answer"), "answer"},
            {"empty docx", "empty.docx", WordPackage::package(WordPackage::document("<w:p/><w:p><w:r><w:t xml:space=\"preserve\"> </w:t></w:r></w:p>")),
             QString(), QString(), QString(), QString(), QString(), empty},
            {"docx showing nothing but hidden text", "allhidden.docx",
             wordWithParts(wordParagraph(wordRun("<w:vanish/>", "Q: Topic? A: hidden")), {}), QString(), QString(),
             QString(), QString(), QString(), empty},
            {"empty rtf", "empty.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\par}", QString(), QString(),
             QString(), QString(), QString(), empty},
    };
}

// A Word document with a document type declaration in one of the parts besides its main one,
// which Word refuses to open: refused as one declared in its main part is.
QList<Kind> declaredTypeKinds()
{
    // One decimal list, so the body's list item has a numbering part to refer to.
    const QByteArray numbering = WordPackage::part(
            "w:numbering", "<w:abstractNum w:abstractNumId=\"0\">" + WordPackage::level(0, "decimal", "%1.")
                                   + "</w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>");
    // The body uses each part that can carry the declaration: a list item (numbering), a styled
    // run (styles) and one footnote and one endnote reference.
    const QByteArray body = WordPackage::listParagraph(1, 0, "Q: Topic? A: item")
            + wordParagraph(wordRun("<w:rStyle w:val=\"Strong\"/>", "Text") + WordPackage::reference("footnote", "1")
                            + WordPackage::reference("endnote", "1"));
    // The four extra parts of the package; each table entry below gets a copy with a declaration
    // in exactly one of them.
    const QMap<QString, QByteArray> parts{
            {QStringLiteral("footnotes"), wordNote("footnote", "A footnote.")},
            {QStringLiteral("endnotes"), wordNote("endnote", "An endnote.")},
            {QStringLiteral("numbering"), numbering},
            {QStringLiteral("styles"), WordPackage::part("w:styles", wordStyle("Strong", "<w:rPr><w:b/></w:rPr>"))}};
    // Row name and the part key that gets the declaration, one entry per part.
    static const struct {
        const char *name;
        const char *part;
    } declared[] = {{"docx with a declaration in its footnotes", "footnotes"},
                    {"docx with a declaration in its endnotes", "endnotes"},
                    {"docx with a declaration in its numbering", "numbering"},
                    {"docx with a declaration in its styles", "styles"}};
    QList<Kind> kinds;
    for (const auto &entry : declared) {
        // A copy per entry, so the shared parts stay without a declaration and each document has
        // exactly one declared part.
        QMap<QString, QByteArray> withDeclaration = parts;
        QByteArray &part = withDeclaration[QString::fromLatin1(entry.part)];
        // Puts the DOCTYPE right after the part's first "?>", i.e. after its XML declaration,
        // since a DOCTYPE may only come after that and before the root element.
        part.insert(part.indexOf("?>") + 2, "<!DOCTYPE x [ ]>");
        // Every entry expects no stored text and the same refusal as a main part with a
        // declaration: "is a damaged Word document".
        kinds.append({entry.name, QStringLiteral("declared.docx"), wordWithParts(body, withDeclaration), QString(),
                      QString(), QString(), QString(), QString(), QStringLiteral("is a damaged Word document")});
    }
    return kinds;
}

// ---- end of the Word documents --------------------------------------------------------------

// RTF documents whose writers leave more in the file than the text a reader sees, or start
// it in ways a strict reader refuses.
QList<Kind> rtfKinds()
{
    const QString prefix = QStringLiteral("Q: Topic? A: ");
    // The footnote is [1] and the \ftnalt note is [2], with note texts after the body on single
    // lines.
    const QString notes = QStringLiteral("Ouch.[1][2]\n\n[1] A tachyon walks into a bar.\n[2] Fin.");
    const QString unpaired = QStringLiteral("Unpaired hi %1 here").arg(QChar(QChar::ReplacementCharacter));
    // RTF rows have no clipboard text, so they are left out of the clipboard route.
    return {
            {"rtf with a zero byte after its closing brace", "wordpad.rtf",
             QByteArray("{\\rtf1\\ansi Q: Topic? A: kept {\\b once}}") + '\0' + "Q: Topic? A: kept {\\b once}}",
             QString(), wrap(prefix + "kept <b>once</b>"), prefix + "kept once", wrap("kept <b>once</b>"), "kept once"},
            {"rtf with hidden text and notes", "notes.rtf",
             "{\\rtf1\\ansi Q: Topic? A: Ouch.{\\v  secret}{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn} "
             "A tachyon walks into a bar.\\par}{\\super\\chftn}{\\*\\footnote\\ftnalt\\pard\\plain\\chftn\\tab Fin.}\\par}",
             QString(), wrap(prefix + notes), prefix + notes, wrap(notes), notes},
            {"rtf with half a surrogate pair", "unpaired.rtf", "{\\rtf1 Q: Topic? A: Unpaired hi \\u-10240? here}",
             QString(), wrap(prefix + unpaired), prefix + unpaired, wrap(unpaired), unpaired},
            {"rtf with white space before its header", "spaced.rtf", "{\r\n\\rtf1\\ansi Q: Topic? A: plain {\\b bold}}",
             QString(), wrap(prefix + "plain <b>bold</b>"), prefix + "plain bold", wrap("plain <b>bold</b>"), "plain bold"},
            {"rtf with a space before its font table", "fonts.rtf",
             "{\\rtf1\\ansi{ \\fonttbl{\\f0\\fnil Arial;}}\\f0 Q: Topic? A: plain {\\b bold}}", QString(),
             wrap(prefix + "plain <b>bold</b>"), prefix + "plain bold", wrap("plain <b>bold</b>"), "plain bold"},
    };
}

// The base kinds, one per reader, plus the RTF kinds; the tag-like rows check that text characters
// never become markup.
QList<Kind> documentKinds()
{
    const QString prefix = QStringLiteral("Q: Topic? A: ");
    // The part of the tag-like answer that comes before the bold run.
    const QString tagLike = QStringLiteral("use <b> and a < c for ");
    // The two txt rows are the only kinds in this table with clipboard text, so they also run
    // through the clipboard route.
    return QList<Kind>{
            {"txt", "notes.txt", "Q: Topic? A: plain words\nand more", "Q: Topic? A: plain words\nand more",
             "Q: Topic? A: plain words\nand more", "Q: Topic? A: plain words\nand more", "plain words\nand more",
             "plain words\nand more"},
            {"txt with tag-like text", "tags.txt", "Q: Topic? A: use <b> and a < c for </i>",
             "Q: Topic? A: use <b> and a < c for </i>", plain("Q: Topic? A: use <b> and a < c for </i>"),
             "Q: Topic? A: use <b> and a < c for </i>", plain("use <b> and a < c for </i>"),
             "use <b> and a < c for </i>"},
            {"rtf", "bold.rtf", "{\\rtf1 Q: Topic? A: plain {\\b bold} end}", QString(),
             wrap(prefix + "plain <b>bold</b> end"), prefix + "plain bold end", wrap("plain <b>bold</b> end"),
             "plain bold end"},
            {"docx", "bold.docx", wordDocument(run("Q: Topic? A: plain ") + run("bold", true) + run(" end")),
             QString(), wrap(prefix + "plain <b>bold</b> end\n\n"), prefix + "plain bold end\n\n",
             wrap("plain <b>bold</b> end"), "plain bold end"},
            // A "<" that would start a tag is kept from doing so; the formatting stays.
            {"rtf with tag-like text next to bold", "tagsbold.rtf",
             "{\\rtf1 Q: Topic? A: use <b> and a < c for {\\b bold <i>}}", QString(),
             wrap(prefix + "use <<u></u>b> and a < c for <b>bold <</b><b>i></b>"), prefix + tagLike + "bold <i>",
             wrap("use <<u></u>b> and a < c for <b>bold <</b><b>i></b>"), tagLike + "bold <i>"},
            {"docx with tag-like text next to bold", "tagsbold.docx",
             wordDocument(run("Q: Topic? A: use &lt;b&gt; and a &lt; c for ") + run("bold &lt;i&gt;", true)), QString(),
             wrap(prefix + "use <<u></u>b> and a < c for <b>bold <</b><b>i></b>\n\n"),
             prefix + tagLike + "bold <i>\n\n", wrap("use <<u></u>b> and a < c for <b>bold <</b><b>i></b>"),
             tagLike + "bold <i>"},
            // Without formatting, nothing but the characters to keep: plain text, as a text file.
            {"rtf with tag-like text only", "tags.rtf", "{\\rtf1 Q: Topic? A: use <b> and a < c}", QString(),
             plain(prefix + "use <b> and a < c"), prefix + "use <b> and a < c", plain("use <b> and a < c"),
             "use <b> and a < c"},
            {"docx with tag-like text only", "tags.docx", wordDocument(run("Q: Topic? A: use &lt;b&gt; and a &lt; c")),
             QString(), plain(prefix + "use <b> and a < c\n\n"), prefix + "use <b> and a < c\n\n",
             plain("use <b> and a < c"), "use <b> and a < c"},
            {"pdf", "page.pdf", pdfDocument(QStringLiteral("Q: Topic? A: from <i>pdf</i>")), QString(),
             plain("Q: Topic? A: from <i>pdf</i>"), "Q: Topic? A: from <i>pdf</i>", plain("from <i>pdf</i>"),
             "from <i>pdf</i>"},
    } + rtfKinds();
}

// ---- Formatting around and inside the markers ----------------------------------------------

// Markers are found in the text as it shows, whatever formats change inside them; an answer
// keeps every format it shows with, also one that began before its marker.
QList<Kind> markerFormattingKinds()
{
    // The bold opened before "A:" covers "/Claims", so the stored answer keeps <b>/Claims</b>.
    const QString before = QStringLiteral("Q: Topic? <b>A: /Claims</b>");
    // Formats start and end inside "Q" and "A:", yet the markers are found in the shown text "Q:
    // Topic? A: xyz", and the answer keeps its own bold "y".
    const QString inside = QStringLiteral("<b>Q</b>: Topic? <i>A</i><b>:</b> x<b>y</b>z");
    // Italic runs over the question and the answer; the answer must still be italic, with the
    // underline nested inside it.
    const QString across = QStringLiteral("<i>Q: Topic? A: all </i><i><u>under</u></i>");
    return {
            {"rtf with bold begun before the answer marker", "before.rtf", "{\\rtf1 Q: Topic? {\\b A: /Claims}}",
             QString(), wrap(before), "Q: Topic? A: /Claims", wrap("<b>/Claims</b>"), "/Claims"},
            {"docx with bold begun before the answer marker", "before.docx",
             wordDocument(run("Q: Topic? ") + run("A: /Claims", true)), QString(), wrap(before + "\n\n"),
             "Q: Topic? A: /Claims\n\n", wrap("<b>/Claims</b>"), "/Claims"},
            {"rtf with markers cut by formats", "inside.rtf", "{\\rtf1 {\\b Q}: Topic? {\\i A}{\\b :} x{\\b y}z}",
             QString(), wrap(inside), "Q: Topic? A: xyz", wrap("x<b>y</b>z"), "xyz"},
            {"docx with markers cut by formats", "inside.docx",
             wordDocument(run("Q", true) + run(": Topic? ") + wordRun("<w:i/>", "A") + run(":", true) + run(" x")
                          + run("y", true) + run("z")),
             QString(), wrap(inside + "\n\n"), "Q: Topic? A: xyz\n\n", wrap("x<b>y</b>z"), "xyz"},
            {"rtf with italic over question and answer", "across.rtf", "{\\rtf1 {\\i Q: Topic? A: all {\\ul under}}}",
             QString(), wrap(across), "Q: Topic? A: all under", wrap("<i>all </i><i><u>under</u></i>"), "all under"},
            {"docx with italic over question and answer", "across.docx",
             wordDocument(wordRun("<w:i/>", "Q: Topic? A: all italic") + run(" plain")), QString(),
             wrap("<i>Q: Topic? A: all italic</i> plain\n\n"), "Q: Topic? A: all italic plain\n\n",
             wrap("<i>all italic</i> plain"), "all italic plain"},
    };
}

// ---- end of the formatting around the markers -----------------------------------------------

// ---- Whole documents: main parts, code pages, cells, labels, marks and symbols -------------

// One small document for each way a reader once lost, glued or garbled text that Word shows,
// each with what Word shows.
QList<Kind> wholeDocumentKinds()
{
    // Every row here asks the question "Topic?" with the same markers.
    const QString prefix = QStringLiteral("Q: Topic? A: ");
    const QByteArray topic = wordRun("", "Q: Topic? A: ");
    // Builds a package whose first paragraph is the markers plus the answer run(s), then `more`
    // body XML, with optional extra parts; mainPart chooses how the package declares its main
    // part, by default a content-type override for the document.
    const auto word = [&topic](const QByteArray &answer, const QByteArray &more = {},
                               const QMap<QString, QByteArray> &parts = {},
                               WordPackage::MainPart mainPart = WordPackage::MainPart::DocumentOverride) {
        return WordPackage::package(WordPackage::document(wordParagraph(topic + answer) + more), parts, mainPart);
    };
    // Num 1 has three decimal and letter levels whose labels join the parents' numbers ("%1.%2.%3"
    // at level 2); num 2 is an ordinal list.
    const QMap<QString, QByteArray> numbering{
            {QStringLiteral("numbering"),
             WordPackage::part("w:numbering",
                               "<w:abstractNum w:abstractNumId=\"0\">" + WordPackage::level(0, "decimal", "%1.")
                                       + WordPackage::level(1, "lowerLetter", "%1.%2")
                                       + WordPackage::level(2, "lowerRoman", "%1.%2.%3")
                                       + "</w:abstractNum><w:abstractNum w:abstractNumId=\"1\">"
                                       + WordPackage::level(0, "ordinal", "%1")
                                       + "</w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>"
                                         "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"1\"/></w:num>")}};
    // Footnote id 2 is an ordinary note; id 5 starts with its own superscript "*" and is
    // referenced with a custom mark in the "mark.docx" row.
    const QMap<QString, QByteArray> footnotes{
            {QStringLiteral("footnotes"),
             WordPackage::notes("footnote",
                                WordPackage::note("footnote", "2", wordParagraph(wordRun("", "Numbered.")))
                                        + WordPackage::note("footnote", "5",
                                                            wordParagraph(wordRun("<w:vertAlign w:val=\"superscript\"/>", "*")
                                                                          + wordRun("", " Star note."))))}};
    // Notes whose own marks are a symbol in the reference's run and an emoji in the next run.
    const QByteArray symbolMark("<w:sym w:font=\"Symbol\" w:char=\"F0C5\"/>");
    const QByteArray cat("\xF0\x9F\x90\xB1");
    // Footnote 5 starts with a Symbol-font mark in its first run and endnote 5 with an emoji run;
    // the body references them with those same marks.
    const QMap<QString, QByteArray> symbolMarkedNotes{
            {QStringLiteral("footnotes"),
             WordPackage::notes("footnote", WordPackage::note("footnote", "5", wordParagraph("<w:r>" + symbolMark + "</w:r>"
                                                                                            + wordRun("", " Symbol note."))))},
            {QStringLiteral("endnotes"),
             WordPackage::notes("endnote", WordPackage::note("endnote", "5", wordParagraph(WordPackage::emojiRun("1F431", cat)
                                                                                          + wordRun("", " Emoji note."))))}};
    // Notes whose own marks some writers put inside their references, and one that gets no mark.
    const QMap<QString, QByteArray> insideMarkedNotes{
            {QStringLiteral("footnotes"),
             WordPackage::notes("footnote", WordPackage::note("footnote", "2", wordParagraph("<w:r>" + symbolMark + "</w:r>"
                                                                                            + wordRun("", " Symbol note.")))
                                                    + WordPackage::note("footnote", "3", wordParagraph(wordRun("", "Unmarked note."))))},
            {QStringLiteral("endnotes"),
             WordPackage::notes("endnote", WordPackage::note("endnote", "2", wordParagraph(wordRun("", "* Star note."))))}};
    // Wingdings bullets and a run of Wingdings whose properties name a second font for another script.
    const QByteArray twoFonts("<w:rPr><w:rFonts w:ascii=\"Wingdings\" w:hAnsi=\"Wingdings\"/><w:rFonts w:cs=\"OpenSymbol\"/></w:rPr>");
    // Two bullet levels whose level texts and runs use twoFonts, the Wingdings run properties that
    // also name a second font for complex scripts.
    const QMap<QString, QByteArray> dingsList{
            {QStringLiteral("numbering"),
             WordPackage::part("w:numbering", "<w:abstractNum w:abstractNumId=\"0\">"
                                                      + WordPackage::level(0, "bullet", "\xEF\x81\xAC", twoFonts)
                                                      + WordPackage::level(1, "bullet", "\xEF\x81\xAE", twoFonts)
                                                      + "</w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>")}};
    // The first cell's paragraph has a hidden paragraph mark; its text must still end before the
    // second cell's text, not run into it.
    const QByteArray cells = "<w:tbl><w:tr>" + WordPackage::tableCell(WordPackage::hiddenMarkParagraph("5 rokov"))
            + WordPackage::tableCell(wordParagraph(wordRun("", "Po\xC4\x8D" "et"))) + "</w:tr></w:tbl>";

    // A shorter row than Kind: whole-document rows share the question, so only the answer is
    // listed and the four Kind texts are derived in the loop below.
    struct Row
    {
        const char *name;
        QString fileName;
        QByteArray bytes;
        // The answer as stored, and as shown where that differs.
        QString answer;
        // Left null when the shown text equals the stored answer; the loop tests isNull, so only
        // rows with formatting set it.
        QString shown = QString();
    };
    // Each row lists the answer as stored under "Topic?", without the Word paragraph end the loop
    // adds.
    const QList<Row> rows{
            {"docx whose main part is declared by extension", "default.docx",
             word(wordRun("", "by extension"), {}, {}, WordPackage::MainPart::DocumentByExtension),
             "by extension"},
            {"docx saved from a template", "template.docx",
             word(wordRun("", "from a template"), {}, {}, WordPackage::MainPart::TemplateOverride),
             "from a template"},
            {"docx with a hidden mark at the end of a table cell", "cells.docx", word(wordRun("", "Age"), cells),
             QStringLiteral("Age\n\n5 rokov\n\nPo\u010Det")},
            {"docx with a list level skipped under an item", "skipped.docx",
             word(wordRun("", "Steps"),
                  WordPackage::listParagraph(1, 0, "One") + WordPackage::listParagraph(1, 0, "Two")
                          + WordPackage::listParagraph(1, 2, "Deep") + WordPackage::listParagraph(1, 1, "Next"),
                  numbering),
             "Steps\n\n1.\tOne\n\n2.\tTwo\n\n2.a.i\tDeep\n\n2.b\tNext"},
            {"docx with an ordinal list", "ordinal.docx",
             word(wordRun("", "Order"), WordPackage::listParagraph(2, 0, "First") + WordPackage::listParagraph(2, 0, "Second"),
                  numbering),
             "Order\n\n1st\tFirst\n\n2nd\tSecond"},
            {"docx with a footnote of its own mark", "mark.docx",
             word(wordRun("", "A") + WordPackage::customMarkReference("5", "*") + wordRun("", " B")
                          + WordPackage::reference("footnote", "2"),
                  {}, footnotes),
             "A* B[1]\n\n* Star note.\n\n[1] Numbered."},
            {"docx with notes marked by a symbol and an emoji of their own", "symbolmarks.docx",
             word(wordRun("", "A") + WordPackage::ownMarkReference("footnote", "5", symbolMark)
                          + wordRun("", " many body words B") + WordPackage::ownMarkReference("endnote", "5", {})
                          + WordPackage::emojiRun("1F431", cat) + wordRun("", " end."),
                  {}, symbolMarkedNotes),
             QStringLiteral("A\u2295 many body words B\U0001F431 end.\n\n\u2295 Symbol note.\n\n\U0001F431 Emoji note.")},
            {"docx with marks inside their references and a reference given no mark", "insidemarks.docx",
             word(wordRun("", "A") + WordPackage::ownMarkReference("footnote", "2", {}, symbolMark)
                          + wordRun("", " body words once B") + WordPackage::ownMarkReference("endnote", "2", {}, "<w:t>*</w:t>")
                          + wordRun("", " C") + WordPackage::ownMarkReference("footnote", "3", {}) + wordRun("", " end."),
                  {}, insideMarkedNotes),
             QStringLiteral("A\u2295 body words once B* C end.\n\n\u2295 Symbol note.\n\nUnmarked note.\n\n* Star note.")},
            {"docx with Wingdings whose properties name two fonts", "twofonts.docx",
             word("<w:r>" + twoFonts + "<w:t>\xEF\x81\xB5</w:t></w:r>",
                  wordParagraph(wordRun("", "Round"), 1, 0) + wordParagraph(wordRun("", "Square"), 1, 1), dingsList),
             QStringLiteral("\u25C6\n\n\u25CF\tRound\n\n\u25A0\tSquare")},
            {"docx with symbols in a text font", "textfont.docx",
             word(wordRun("", "70") + "<w:r><w:sym w:font=\"Calibri\" w:char=\"F0B0\"/><w:t>F</w:t>"
                                      "<w:sym w:font=\"Calibri\" w:char=\"F020\"/></w:r>" + wordRun("", "warm"),
                  {},
                  {{QStringLiteral("fontTable"),
                    WordPackage::part("w:fonts", "<w:font w:name=\"Calibri\"><w:charset w:val=\"00\"/></w:font>"
                                                 "<w:font w:name=\"Symbol\"><w:charset w:val=\"02\"/></w:font>")}}),
             QStringLiteral("70\u00B0F warm")},
            {"docx with Wingdings 2 and Zapf Dingbats symbols", "dingbats.docx",
             word("<w:r><w:sym w:font=\"Wingdings 2\" w:char=\"F052\"/><w:t xml:space=\"preserve\"> </w:t>"
                  "<w:sym w:font=\"ZapfDingbats\" w:char=\"F033\"/></w:r>"),
             QStringLiteral("\u2611 \u2713")},
            {"rtf in a Mac Japanese font", "mac.rtf",
             "{\\rtf1\\ansi\\ansicpg1252\\cocoartf2639{\\fonttbl\\f0\\fnil\\fcharset78 HiraKakuProN-W3;"
             "\\f1\\fswiss\\fcharset0 Helvetica;}\\f1 Q: Topic? A: \\f0 \\'83V\\'83\\'93\\'83Z\\'83T\\'81[\\'83o\\'81[}",
             QString::fromUtf8("\xE3\x82\xB7\xE3\x83\xB3\xE3\x82\xBB\xE3\x82\xB5\xE3\x83\xBC\xE3\x83\x90\xE3\x83\xBC")},
            {"rtf in a Western font of a Japanese document", "cp932.rtf",
             "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fnil\\fcharset128 MS Gothic;}}"
             "Q: Topic? A: J\\'e4rvi \\f1 \\'93\\'fa\\'96\\'7b}",
             QString::fromUtf8("J\xC3\xA4rvi \xE6\x97\xA5\xE6\x9C\xAC")},
            {"rtf with a table in a table", "nested.rtf",
             "{\\rtf1 \\trowd\\cellx5000\\pard\\intbl Q: Topic? A: Names\\par\\pard\\intbl\\itap2 Anna\\nestcell Bert\\nestcell"
             "{\\*\\nesttableprops\\trowd\\cellx2000\\cellx4000\\nestrow}{\\nonesttables\\par Anna\\tab Bert\\par}"
             "\\pard\\intbl\\itap1 after\\cell\\row\\pard end}",
             "Names\nAnna\tBert\t\nafter\t\nend"},
            {"rtf with a double underline", "double.rtf", "{\\rtf1 Q: Topic? A: plain \\uldb double\\ulnone  end}",
             "plain <u>double</u> end", "plain double end"},
            {"rtf with a list definition in its text", "stray.rtf",
             "{\\rtf1 Q: Topic? A: kept{\\list\\listtemplateid7{\\listlevel{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}"
             "{\\listname List1382206859_1;}\\listid7} too}",
             "kept too"},
            {"rtf with a bullet by its private-use code", "bullet.rtf",
             "{\\rtf1{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}Q: Topic? A: "
             "{\\listtext\\pard\\plain\\u61623\\'b7\\tab}Item}",
             QString::fromUtf8("\xE2\x80\xA2\tItem")},
    };
    QList<Kind> kinds;
    for (const Row &row : rows) {
        // A Word document's last paragraph ends as every paragraph does; the answer stops before.
        const QString end = row.fileName.endsWith(QLatin1String(".docx")) ? QStringLiteral("\n\n") : QString();
        // For "double.rtf" the shown text is "plain double end" and the stored one keeps <u>;
        // other rows show what they store.
        const QString shown = row.shown.isNull() ? row.answer : row.shown;
        // No row has clipboard text or a refusal, so each whole document must be imported by every
        // file route.
        kinds.append({row.name, row.fileName, row.bytes, QString(), wrap(prefix + row.answer + end), prefix + shown + end,
                      wrap(row.answer), shown});
    }
    return kinds;
}

// ---- end of the whole documents -------------------------------------------------------------

QList<QUrl> urls(const QStringList &paths)
{
    // Turns local paths into file URLs, the form batchImportQuestions takes for files; a path to a
    // missing file still gives a URL, which the tests use for "gone.txt".
    QList<QUrl> list;
    for (const QString &path : paths)
        list.append(QUrl::fromLocalFile(path));
    return list;
}

// Installs the script as the converter bundled with the program, which comes first.
bool bundleConverter(const QByteArray &script)
{
    // The converter goes to <bundle folder>/3rd_party/pdftotext/pdftotext, the bundled location
    // that the extractor tries first; initTestCase points the bundle folder at a temporary
    // directory.
    const QString folder = PDFTextExtractor::bundleFolder() + QStringLiteral("/3rd_party/pdftotext");
    QFile converter(folder + QStringLiteral("/pdftotext"));
    // Returns false before writing when the folder cannot be made or the file not opened, so
    // callers can QVERIFY the setup.
    if (!QDir().mkpath(folder) || !converter.open(QIODevice::WriteOnly))
        return false;
    // A shell script: the given lines run under /bin/sh, e.g. "exec sleep 60" for a converter that
    // never finishes.
    converter.write("#!/bin/sh\n" + script);
    converter.close();
    // The owner's execute bit is added, or the extractor could not start the script.
    return converter.setPermissions(converter.permissions() | QFileDevice::ExeOwner);
}

void unbundleConverter()
{
    // Removes the whole 3rd_party tree so the next test finds no bundled converter and uses the
    // one on PATH, if any.
    QDir(PDFTextExtractor::bundleFolder() + QStringLiteral("/3rd_party")).removeRecursively();
}
} // namespace

// Each slot builds its own project, desktop and importer, so tests share only the bundle folder
// and the extractor's static time limits, which the tests that change them restore.
class TestSourceImporter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // A stand-in converter goes with the test that bundled it, failed or not.
    void cleanup() { unbundleConverter(); }
    void batchTitlesFilesAndIsOneUndoStep();
    void batchAskedDuringAnEditRunsAfterIt();
    void folderTakesTextRtfAndDocxByName();
    void batchNamesTheFilesItLeftOut();
    void questionSharedByFilesIsAddedOnce();
    void cancelKeepsTheFilesDoneAsOneStep();
    void hangingPdfConverterAddsNoSource();
    void cancelStopsARunningConversion();
    void pdfsThatGiveNoTextAreRefusedByName_data();
    void pdfsThatGiveNoTextAreRefusedByName();
    void missingConverterRefusesThePdf();
    void readerFailureRefusesOnlyThatFile_data();
    void readerFailureRefusesOnlyThatFile();
    void suffixChoosesTheExtractorInAnyCase();
    void failuresAreLoggedAndGiveNothing();
    void clipboardTextIsSplit();
    void textOverTheLimitIsRefusedWithTheMessage();
    void dialogsChooseWhatToImport();
    void everyRouteStoresAndShowsTheDocument_data();
    void everyRouteStoresAndShowsTheDocument();

private:
    // Stands for the program's folder, where a converter stand-in is bundled: the folder of
    // the test programs is shared by several, which run side by side.
    QTemporaryDir m_program;
};

// The bundle folder must point at m_program before any test bundles a converter; the QVERIFY stops
// the case if the temporary directory could not be made.
void TestSourceImporter::initTestCase()
{
    QVERIFY(m_program.isValid());
    PDFTextExtractor::setBundleFolder(m_program.path());
}

// A free-flow project takes each file's whole text as its answer, so no markers are passed.
void TestSourceImporter::batchTitlesFilesAndIsOneUndoStep()
{
    Fixture project(true);
    QVERIFY(project.isReady());
    ScriptedDesktop desktop;
    SourceImporter importer(project.manager(), Fixture::store());
    // Titles come from the file name without its last suffix ("interview.final.txt" gives
    // "interview.final"), and a file without a suffix keeps its whole name.
    const QList<QUrl> files = urls({project.write("interview.final.txt", "first text"),
                                    project.write("notes", "second text")});
    // The last argument false: the test expects no summary message, and the desktop's list stays
    // empty.
    QCOMPARE(importer.batchImportQuestions(files, QString(), QString(), false), 2);
    QCOMPARE(Fixture::sourceTitles(), (QStringList{"interview.final", "notes"}));
    QCOMPARE(Fixture::answersOfSource("notes"), QStringList{"second text"});
    QCOMPARE(project.manager()->count(), 1);
    QCOMPARE(project.manager()->undoText(), QStringLiteral("Batch Import Sources"));
    QVERIFY(desktop.messages.isEmpty());
    QVERIFY(!desktop.progressOpen);
    // The progress dialog was sized to the two files and closed at the end.
    QCOMPARE(desktop.progressMaximum, 2);

    // Undo removes both sources and their answers together, and redo brings both back: one undo
    // step for the batch.
    project.manager()->undo();
    QCOMPARE(Fixture::count("tbl_source"), 0);
    QCOMPARE(Fixture::count("tbl_question_answer"), 0);
    project.manager()->redo();
    QCOMPARE(Fixture::sourceTitles(), (QStringList{"interview.final", "notes"}));
}

// Files dropped while a long edit runs are imported once it has ended, as their own undo
// step, not silently left out.
void TestSourceImporter::batchAskedDuringAnEditRunsAfterIt()
{
    Fixture project(true);
    QVERIFY(project.isReady());
    // 20,000 codings make deleting the source long enough for the timer below to fire while the
    // delete still runs.
    QVERIFY(Fixture::addLongSource(20000));
    ScriptedDesktop desktop;
    SourceImporter importer(project.manager(), Fixture::store());
    const QList<QUrl> files = urls({project.write("a.txt", "first text"), project.write("b.txt", "second text")});

    bool busyAtImport = false;
    int imported = -1;
    // A zero-length timer fires at the first pass of the event loop, which the delete below is
    // expected to reach while it is still busy.
    QTimer::singleShot(0, this, [&] {
        busyAtImport = project.manager()->isBusy();
        imported = importer.batchImportQuestions(files, QString(), QString(), true);
    });
    project.manager()->deleteSource(1);
    // Waits for the import, which only returns once the delete has ended.
    QTRY_VERIFY_WITH_TIMEOUT(imported >= 0, TestWaits::generousMs);
    // The import was asked while the delete ran, or the case shows nothing.
    QVERIFY(busyAtImport);
    QCOMPARE(imported, 2);
    QCOMPARE(Fixture::sourceTitles(), (QStringList{"a", "b"}));
    QCOMPARE(Fixture::count("tbl_highlight"), 0);
    QCOMPARE(desktop.messages.size(), 1);
    QVERIFY(desktop.messages.first().text.startsWith(QStringLiteral("2 Source(s) have successfully been imported.")));

    // Two steps, in the order asked.
    QCOMPARE(project.manager()->count(), 2);
    QCOMPARE(project.manager()->undoText(), QStringLiteral("Batch Import Sources"));
    project.manager()->undo();
    QTRY_VERIFY_WITH_TIMEOUT(!project.manager()->isBusy(), TestWaits::generousMs);
    QCOMPARE(Fixture::sourceTitles(), QStringList());
    project.manager()->undo();
    QTRY_VERIFY_WITH_TIMEOUT(!project.manager()->isBusy(), TestWaits::generousMs);
    QCOMPARE(Fixture::sourceTitles(), QStringList{"Long"});
    QCOMPARE(Fixture::count("tbl_highlight"), 20000);
    // The 20,000 codings come back in one step; the source's figure follows the last one.
    const SourceModel *sources = qobject_cast<SourceModel *>(Fixture::store()->getSourceModel());
    QVERIFY(sources);
    // The coded percentage is checked with a wait because it may follow after the undo has
    // returned.
    QTRY_COMPARE_WITH_TIMEOUT(sources->percentageCoded(1), 100, TestWaits::generousMs);
}

void TestSourceImporter::folderTakesTextRtfAndDocxByName()
{
    Fixture project(true);
    QVERIFY(project.isReady());
    ScriptedDesktop desktop;
    SourceImporter importer(project.manager(), Fixture::store());
    QVERIFY(QDir().mkpath(project.path("in")));
    // Only a.txt and c.docx are expected: the PDF is not taken from a folder, the CSV is not a
    // source type, and e.docx is refused by name.
    project.write("in/c.docx", docx("from word"));
    project.write("in/b.pdf", "%PDF-1.4 not read");
    project.write("in/a.txt", "plain");
    project.write("in/d.csv", "not a source");
    // A Word package whose document is not XML is refused, not counted as imported.
    project.write("in/e.docx", wordPackage("Q: not <xml A: at all"));
    // Titles come back in name order, so a.txt is imported before c.docx.
    QCOMPARE(importer.batchImportQuestions(QUrl::fromLocalFile(project.path("in")), QString(), QString(), true), 2);
    QCOMPARE(Fixture::sourceTitles(), (QStringList{"a", "c"}));
    QVERIFY(Fixture::answersOfSource("c").value(0).contains(QStringLiteral("from word")));
    QCOMPARE(desktop.messages.size(), 1);
    QCOMPARE(desktop.messages.first().title, QStringLiteral("Information"));
    QCOMPARE(desktop.messages.first().text,
             QStringLiteral("2 Source(s) have successfully been imported.\n\nNot imported:\n"
                            "e.docx is a damaged Word document."));
}

// Good, broken and empty files: the good ones come in as one undo step, and the message
// names each file left out with the reason.
void TestSourceImporter::batchNamesTheFilesItLeftOut()
{
    Fixture project(true);
    QVERIFY(project.isReady());
    ScriptedDesktop desktop;
    SourceImporter importer(project.manager(), Fixture::store());
    // 2048 bytes of a repeating arithmetic pattern, e.g. i = 0 gives 13 and i = 1 gives 7932 % 251
    // = 151; they are not a Word package, so the reason is "is not a Word document".
    QByteArray random;
    for (int i = 0; i < 2048; ++i)
        random.append(char((i * 7919 + 13) % 251));
    const QList<QUrl> files = urls({project.write("good.txt", "what was said"),
                                    project.write("broken.docx", random),
                                    project.write("empty.txt", ""),
                                    project.write("blank.txt", "   \n\n  "),
                                    project.write("word.docx", docx("from word")),
                                    project.write("fake.rtf", "plain words, no rtf"),
                                    project.path("gone.txt")});
    // Seven files: two readable, five refused; gone.txt was never written, so reading it fails.
    QCOMPARE(importer.batchImportQuestions(files, QString(), QString(), true), 2);
    QCOMPARE(Fixture::sourceTitles(), (QStringList{"good", "word"}));
    QCOMPARE(project.manager()->count(), 1);
    QCOMPARE(desktop.messages.size(), 1);
    // Refused files are listed in the order given, each as its name, a space, the reason and a
    // full stop.
    QCOMPARE(desktop.messages.first().text,
             QStringLiteral("2 Source(s) have successfully been imported.\n\n"
                            "Not imported:\n"
                            "broken.docx is not a Word document.\n"
                            "empty.txt is empty.\n"
                            "blank.txt holds no text that could be read.\n"
                            "fake.rtf is not an RTF document.\n"
                            "gone.txt cannot be read."));
    // One undo removes both imported sources, so refused files do not split the batch into more
    // steps.
    project.manager()->undo();
    QCOMPARE(Fixture::count("tbl_source"), 0);
}

void TestSourceImporter::questionSharedByFilesIsAddedOnce()
{
    Fixture project(false);
    QVERIFY(project.isReady());
    // The project already has the question "Intro", so answers are listed in question order with
    // "Intro" first.
    QVERIFY(project.setQuestions({"Intro"}));
    ScriptedDesktop desktop;
    SourceImporter importer(project.manager(), Fixture::store());
    const QList<QUrl> files = urls({project.write("one.txt", "Q: Age? A: 30"),
                                    project.write("two.txt", "Q: Age? A: 40 Q: Job? A: Baker")});
    // "Age?" occurs in both files but is added once; "Job?" is added by the second file.
    QCOMPARE(importer.batchImportQuestions(files, "Q:", "A:", false), 2);
    QCOMPARE(Fixture::questionTexts(), (QStringList{"Intro", "Age?", "Job?"}));
    // A source's answers line up with all questions; questions its file did not answer get empty
    // answers.
    QCOMPARE(Fixture::answersOfSource("one"), (QStringList{"", "30", ""}));
    QCOMPARE(Fixture::answersOfSource("two"), (QStringList{"", "40", "Baker"}));
    QCOMPARE(project.manager()->count(), 1);
    // Undo also removes the questions the batch added, leaving "Intro".
    project.manager()->undo();
    QCOMPARE(Fixture::questionTexts(), QStringList{"Intro"});
    QCOMPARE(Fixture::count("tbl_question_answer"), 0);
}

void TestSourceImporter::cancelKeepsTheFilesDoneAsOneStep()
{
    Fixture project(true);
    QVERIFY(project.isReady());
    ScriptedDesktop desktop;
    // Progress 3 is the third file, so files 1 and 2 are kept and files 3 and 4 are not read.
    desktop.cancelAtProgress = 3;
    SourceImporter importer(project.manager(), Fixture::store());
    const QList<QUrl> files = urls({project.write("1.txt", "a"), project.write("2.txt", "b"),
                                    project.write("3.txt", "c"), project.write("4.txt", "d")});
    QCOMPARE(importer.batchImportQuestions(files, QString(), QString(), true), 2);
    QCOMPARE(Fixture::sourceTitles(), (QStringList{"1", "2"}));
    QCOMPARE(project.manager()->count(), 1);
    // Files left out by a cancel are not listed under "Not imported".
    QCOMPARE(desktop.messages.first().text, QStringLiteral("2 Source(s) have successfully been imported."));
    project.manager()->undo();
    QCOMPARE(Fixture::count("tbl_source"), 0);
}

void TestSourceImporter::hangingPdfConverterAddsNoSource()
{
    Fixture project(true);
    QVERIFY(project.isReady());
    ScriptedDesktop desktop;
    // The script writes "text" to its fourth argument and then sleeps for 30 seconds, so the
    // output exists but the converter never ends within the 300 ms limit.
    QVERIFY(bundleConverter("echo text > \"$4\"\nexec sleep 30\n"));
    PDFTextExtractor::setDefaultTimeLimit(300);

    SourceImporter importer(project.manager(), Fixture::store());
    const int count = importer.batchImportQuestions(urls({project.write("slow.pdf", "%PDF-1.4")}), QString(),
                                                    QString(), false);
    // The default is restored before any check, so a failing QCOMPARE cannot leave the 300 ms
    // limit for later tests.
    PDFTextExtractor::setDefaultTimeLimit(PDFTextExtractor::defaultTimeLimitMs);
    // Text written by a converter that did not finish in time is not taken, so no source and no
    // undo step are made.
    QCOMPARE(count, 0);
    QCOMPARE(Fixture::count("tbl_source"), 0);
    QCOMPARE(project.manager()->count(), 0);
}

// The user's cancel stops the converter at once, not at its time limit.
void TestSourceImporter::cancelStopsARunningConversion()
{
    Fixture project(true);
    QVERIFY(project.isReady());
    ScriptedDesktop desktop;
    // A converter that only sleeps for 60 seconds, far beyond the time the test allows.
    QVERIFY(bundleConverter("exec sleep 60\n"));
    SourceImporter importer(project.manager(), Fixture::store());
    const QList<QUrl> files = urls({project.write("a.txt", "first"), project.write("slow.pdf", "%PDF-1.4"),
                                    project.write("c.txt", "third")});
    // Cancelled while the second file is read.
    QTimer::singleShot(500, this, [&desktop] { desktop.cancelAtProgress = 2; });
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(importer.batchImportQuestions(files, QString(), QString(), true), 1);
    // Must end in under half the per-file limit, which only a cancel that stops the converter can
    // achieve; the elapsed time is printed on failure.
    QVERIFY2(timer.elapsed() < PDFTextExtractor::defaultTimeLimitMs / 2, qPrintable(QString::number(timer.elapsed())));
    // The third file is not read after the cancel, so only "a" is imported, and slow.pdf is named
    // with the cancel as its reason.
    QCOMPARE(Fixture::sourceTitles(), QStringList{QStringLiteral("a")});
    QCOMPARE(desktop.messages.first().text,
             QStringLiteral("1 Source(s) have successfully been imported.\n\nNot imported:\n"
                            "slow.pdf was not converted: the import was cancelled."));
}

void TestSourceImporter::pdfsThatGiveNoTextAreRefusedByName_data()
{
    QTest::addColumn<int>("fileLimitMs");
    QTest::addColumn<int>("importLimitMs");
    QTest::addColumn<QStringList>("imported");
    // Expected refusals in the batch summary, in file order.
    QTest::addColumn<QStringList>("refused");  // by the batch
    // Expected refusal of each of deep.pdf, wide.pdf and scan.pdf when read alone through
    // importQuestions.
    QTest::addColumn<QStringList>("refusedAlone");  // by the import dialog
    const QString noText = QStringLiteral("scan.pdf has no text layer (its pages may be scanned images only)");
    // A 1.5 s limit per file and two minutes for the batch: deep.pdf and wide.pdf hit their own
    // limit (1500 ms shows as "1.5 seconds"), scan.pdf has no text, and page.pdf and note.txt are
    // imported.
    QTest::newRow("each PDF within its time")
            << 1500 << 120 * 1000 << QStringList{QStringLiteral("page"), QStringLiteral("note")}
            << QStringList{QStringLiteral("deep.pdf could not be converted within 1.5 seconds"),
                           QStringLiteral("wide.pdf could not be converted within 1.5 seconds"), noText}
            << QStringList{QStringLiteral("deep.pdf could not be converted within 1.5 seconds"),
                           QStringLiteral("wide.pdf could not be converted within 1.5 seconds"), noText};
    // Filled with the file name, for PDFs that got no time because the batch's time was spent.
    const QString usedUp = QStringLiteral("%1 was not converted: the 2 seconds that the PDF files of one import may take "
                                          "were used up");
    // Each file the import dialog reads is an import of its own.
    QTest::newRow("all PDFs within the batch's time")
            << 30 * 1000 << 2000 << QStringList{QStringLiteral("note")}
            << QStringList{QStringLiteral("deep.pdf could not be converted within the 2 seconds left of the 2 seconds "
                                          "that the PDF files of one import may take"),
                           usedUp.arg(QStringLiteral("wide.pdf")), usedUp.arg(QStringLiteral("scan.pdf")),
                           usedUp.arg(QStringLiteral("page.pdf"))}
            << QStringList{QStringLiteral("deep.pdf could not be converted within the 2 seconds left of the 2 seconds "
                                          "that the PDF files of one import may take"),
                           QStringLiteral("wide.pdf could not be converted within the 2 seconds left of the 2 seconds "
                                          "that the PDF files of one import may take"),
                           noText};
}

// PDFs of a few KB that would hold the converter for minutes, and a page without text, among
// good files: dropped or chosen together, the good ones are imported within the limits and
// each PDF left out is named with the reason; chosen alone in the import dialog, each is
// named in a message of its own.
void TestSourceImporter::pdfsThatGiveNoTextAreRefusedByName()
{
    QFETCH(int, fileLimitMs);
    QFETCH(int, importLimitMs);
    QFETCH(QStringList, imported);
    QFETCH(QStringList, refused);
    QFETCH(QStringList, refusedAlone);
    // These PDFs need the real converter; without it the case is skipped.
    if (PDFTextExtractor::defaultConverterPath().isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    Fixture project(true);
    QVERIFY(project.isReady());
    ScriptedDesktop desktop;
    // Both limits are static; the scope guard below restores them on every exit, also when a check
    // fails.
    PDFTextExtractor::setDefaultTimeLimit(fileLimitMs);
    PdfConversions::setDefaultTotalTime(importLimitMs);
    const auto restore = qScopeGuard([] {
        PDFTextExtractor::setDefaultTimeLimit(PDFTextExtractor::defaultTimeLimitMs);
        PdfConversions::setDefaultTotalTime(PdfConversions::defaultTotalTimeMs);
    });
    SourceImporter importer(project.manager(), Fixture::store());
    // nestedForms builds small PDFs that keep the converter busy; the two calls differ in how
    // their forms nest, and neither fits the limits of either row.
    const QStringList pdfs{project.write("deep.pdf", PdfFixtures::nestedForms(40, 2)),
                           project.write("wide.pdf", PdfFixtures::nestedForms(7, 12)),
                           project.write("scan.pdf", PdfFixtures::withoutText())};
    const QList<QUrl> files = urls(pdfs + QStringList{project.write("page.pdf", PdfFixtures::textPage("page text")),
                                                      project.write("note.txt", "note text")});
    // Count, titles and the summary all come from the same row, so each row checks only its own
    // expectations.
    QCOMPARE(importer.batchImportQuestions(files, QString(), QString(), true), imported.size());
    QCOMPARE(Fixture::sourceTitles(), imported);
    if (imported.contains(QStringLiteral("page")))
        QCOMPARE(Fixture::answersOfSource("page"), QStringList{QStringLiteral("page text")});
    QCOMPARE(desktop.messages.size(), 1);
    // For the first row this reads "2 Source(s) have successfully been imported.\n\nNot
    // imported:\n" followed by the three refusals joined with ".\n" and a final ".".
    QCOMPARE(desktop.messages.first().text,
             QStringLiteral("%1 Source(s) have successfully been imported.\n\nNot imported:\n%2.")
                     .arg(imported.size())
                     .arg(refused.join(QStringLiteral(".\n"))));

    // Only the three problem PDFs are read alone; each adds one message to the batch's, hence 2 +
    // i messages after the i-th.
    for (int i = 0; i < pdfs.size(); ++i) {
        QVERIFY(importer.importQuestions(QUrl::fromLocalFile(pdfs.at(i)), QString(), QString()).isEmpty());
        QCOMPARE(desktop.messages.size(), 2 + i);
        QCOMPARE(desktop.messages.last().title, QStringLiteral("Source Not Imported"));
        QCOMPARE(desktop.messages.last().text, refusedAlone.at(i) + QStringLiteral(". It was not imported."));
    }
    // No file read alone was saved, so the titles are still those of the batch.
    QCOMPARE(Fixture::sourceTitles(), imported);
}

// Without a converter on PATH (in a child process, so that no other test loses it), a PDF
// is refused with that reason in every route and the other files are imported.
void TestSourceImporter::missingConverterRefusesThePdf()
{
    // The parent runs this same test in a child process started without programs on PATH and only
    // checks that the child reported no failure; the child runs the checks below.
    if (!ChildTestRun::isChild("missingConverterRefusesThePdf")) {
        const QString failure = ChildTestRun::runWithoutPrograms("missingConverterRefusesThePdf", TestWaits::generousMs * 4);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        return;
    }
    // Inside the child no converter must be found, or the rest of the test would not run without
    // one.
    QCOMPARE(PDFTextExtractor::defaultConverterPath(), QString());
    Fixture project(true);
    QVERIFY(project.isReady());
    ScriptedDesktop desktop;
    SourceImporter importer(project.manager(), Fixture::store());
    const QString reason = QStringLiteral("could not be converted: no PDF converter (pdftotext, from poppler-utils) was found");
    const QString pdf = project.write("page.pdf", PdfFixtures::textPage("page text"));
    // The PDF is refused in the batch and note.txt is still imported, so one source.
    QCOMPARE(importer.batchImportQuestions(urls({pdf, project.write("note.txt", "note text")}), QString(), QString(), true), 1);
    QCOMPARE(Fixture::sourceTitles(), QStringList{QStringLiteral("note")});
    QCOMPARE(desktop.messages.size(), 1);
    QCOMPARE(desktop.messages.first().text,
             QStringLiteral("1 Source(s) have successfully been imported.\n\nNot imported:\npage.pdf %1.").arg(reason));
    // Read alone, the same PDF gives no pairs and a message of its own with the same reason.
    QVERIFY(importer.importQuestions(QUrl::fromLocalFile(pdf), QString(), QString()).isEmpty());
    QCOMPARE(desktop.messages.size(), 2);
    QCOMPARE(desktop.messages.last().text, QStringLiteral("page.pdf %1. It was not imported.").arg(reason));
}

void TestSourceImporter::readerFailureRefusesOnlyThatFile_data()
{
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("reason");
    // The failure index picks what the replaced reader throws: 0 throws std::bad_alloc, 1 a
    // std::runtime_error whose message is shown in parentheses, and 2 an int, an exception of no
    // standard type.
    const QList<QPair<const char *, QString>> failures{
            {"out of memory", QStringLiteral("could not be read: reading it needed more memory than there is")},
            {"standard exception", QStringLiteral("could not be read: its reader failed (numbering level 9 of 9)")},
            {"anything else", QStringLiteral("could not be read: its reader failed")}};
    // Three failures times three routes give nine rows, named like "out of memory, folder".
    for (int i = 0; i < failures.size(); ++i) {
        for (const char *route : {"file dialog", "several files", "folder"})
            QTest::addRow("%s, %s", failures.at(i).first, route) << i << QString::fromLatin1(route) << failures.at(i).second;
    }
}

// A reader that fails in any way a hostile file may make it (running out of memory among
// them) refuses that file only, with a message naming it; the program and the batch go on.
void TestSourceImporter::readerFailureRefusesOnlyThatFile()
{
    QFETCH(int, failure);
    QFETCH(QString, route);
    QFETCH(QString, reason);
    Fixture project(true);
    QVERIFY(project.isReady());
    ScriptedDesktop desktop;
    SourceImporter importer(project.manager(), Fixture::store());
    // The docx reader is replaced for every importer, which is why the scope guard below puts the
    // built-in one back by passing an empty function.
    SourceImporter::replaceReader(QStringLiteral("docx"), [failure](const QString &) -> QString {
        if (failure == 0)
            throw std::bad_alloc();
        if (failure == 1)
            throw std::runtime_error("numbering level 9 of 9");
        throw 42;
    });
    const auto restore = qScopeGuard([] { SourceImporter::replaceReader(QStringLiteral("docx"), {}); });
    QVERIFY(QDir().mkpath(project.path("in")));
    // bad.docx is a valid document, so a refusal can only come from the replaced reader throwing.
    const QList<QUrl> files = urls({project.write("in/a.txt", "first"), project.write("in/bad.docx", docx("never read")),
                                    project.write("in/c.txt", "third")});
    if (route == QLatin1String("file dialog")) {
        // The file dialog route reads bad.docx alone: no pairs and one message naming it with the
        // reason.
        QVERIFY(importer.importQuestions(files.at(1), QString(), QString()).isEmpty());
        QCOMPARE(desktop.messages.size(), 1);
        QCOMPARE(desktop.messages.first().title, QStringLiteral("Source Not Imported"));
        QCOMPARE(desktop.messages.first().text, QStringLiteral("bad.docx %1. It was not imported.").arg(reason));
        // The same importer still reads c.txt after the exception, giving one pair.
        QCOMPARE(importer.importQuestions(files.at(2), QString(), QString()).size(), 1);
        return;
    }
    // Both batch routes take a.txt and c.txt and name bad.docx under "Not imported".
    const int count = route == QLatin1String("folder")
            ? importer.batchImportQuestions(QUrl::fromLocalFile(project.path("in")), QString(), QString(), true)
            : importer.batchImportQuestions(files, QString(), QString(), true);
    QCOMPARE(count, 2);
    QCOMPARE(Fixture::sourceTitles(), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
    QCOMPARE(desktop.messages.size(), 1);
    QCOMPARE(desktop.messages.first().text,
             QStringLiteral("2 Source(s) have successfully been imported.\n\nNot imported:\nbad.docx %1.").arg(reason));
}

void TestSourceImporter::suffixChoosesTheExtractorInAnyCase()
{
    Fixture project(false);
    QVERIFY(project.isReady());
    SourceImporter importer(project.manager(), Fixture::store());
    // The upper-case suffix still picks the RTF reader; the question is stored without its bold,
    // as "bold?".
    const QVariantList rtf = importer.importQuestions(
            QUrl::fromLocalFile(project.write("Upper.RTF", "{\\rtf1 Q: {\\b bold?} A: yes}")), "Q:", "A:");
    QCOMPARE(rtf.size(), 1);
    QCOMPARE(rtf.first().toMap().value("question").toString(), QStringLiteral("bold?"));
    const QVariantList word = importer.importQuestions(
            QUrl::fromLocalFile(project.write("Mixed.DocX", docx("Q: w? A: x"))), "Q:", "A:");
    QCOMPARE(word.size(), 1);
    QCOMPARE(word.first().toMap().value("question").toString(), QStringLiteral("w?"));
    // Windows line ends are read as single line breaks, so the answer "b\r\nc" becomes "b\nc".
    const QVariantList text = importer.importQuestions(
            QUrl::fromLocalFile(project.write("crlf.txt", "Q: a\r\nA: b\r\nc")), "Q:", "A:");
    QCOMPARE(text.first().toMap().value("answer").toString(), QStringLiteral("b\nc"));
    // Saves the RTF pairs under the title "Upper", so a preview's pairs can be saved as one
    // source.
    QVERIFY(importer.saveImportedQuestions("Upper", rtf));
    QCOMPARE(Fixture::sourceTitles(), QStringList{"Upper"});
}

void TestSourceImporter::failuresAreLoggedAndGiveNothing()
{
    Fixture project(false);
    QVERIFY(project.isReady());
    ScriptedDesktop desktop;
    SourceImporter importer(project.manager(), Fixture::store());
    // Collects log messages so the checks below can read those of the "fileImport" category.
    MessageCapture capture;
    const QUrl text = QUrl::fromLocalFile(project.write("t.txt", "Q: a A: b"));
    // An empty question marker with a non-empty answer marker is refused with a log message and no
    // pairs.
    QVERIFY(importer.importQuestions(text, QString(), "A:").isEmpty());
    QVERIFY(capture.messages("fileImport").contains("Answer and/or question marker is empty!"));
    QVERIFY(importer.importQuestions(QUrl::fromLocalFile(project.path("missing.txt")), "Q:", "A:").isEmpty());
    QVERIFY(capture.messages("fileImport").join('\n').contains("Cannot open file in read-only mode"));

    QFile big(project.path("big.txt"));
    QVERIFY(big.open(QIODevice::WriteOnly));
    big.write("Q: a A: b ");
    // One byte over the text file limit; resize pads the file, so its size, not its content, is
    // tested.
    QVERIFY(big.resize(SourceImporter::maximumTextFileSize + 1));
    big.close();
    QVERIFY(importer.importQuestions(QUrl::fromLocalFile(big.fileName()), "Q:", "A:").isEmpty());
    QVERIFY(capture.messages("fileImport").join('\n').contains("File too large to import"));
    // Only the size refusal shows a message ("Text Too Long"); the marker and missing-file
    // failures are logged only.
    QCOMPARE(desktop.messages.size(), 1);
    QCOMPARE(desktop.messages.first().title, QStringLiteral("Text Too Long"));

    // A Word package whose document is not well-formed XML is refused, and the XML reader's parse
    // error is logged as well.
    const QUrl broken = QUrl::fromLocalFile(project.write("broken.docx", wordPackage("Q: a A: b <w:p")));
    QVERIFY(importer.importQuestions(broken, "Q:", "A:").isEmpty());
    QVERIFY2(capture.messages("fileImport").join('\n').contains("Word document refused"),
             qPrintable(capture.messages().join('\n')));
    QVERIFY(capture.messages("fileImport").join('\n').contains("Parse error at line 1"));

    // Saving an empty list returns false, is logged, and makes no undo step, as the count shows.
    QVERIFY(!importer.saveImportedQuestions("none", {}));
    QVERIFY(capture.messages("fileImport").contains("Cannot save imported questions. Empty list passed!"));
    QCOMPARE(project.manager()->count(), 0);
}

void TestSourceImporter::clipboardTextIsSplit()
{
    Fixture project(false);
    QVERIFY(project.isReady());
    SourceImporter importer(project.manager(), Fixture::store());
    // The clipboard text is split with the same markers as a file: one pair with the answer
    // "first".
    QGuiApplication::clipboard()->setText(QStringLiteral("Q: one A: first"));
    const QVariantList pairs = importer.importQuestionsFromClipboard("Q:", "A:");
    QCOMPARE(pairs.size(), 1);
    QCOMPARE(pairs.first().toMap().value("answer").toString(), QStringLiteral("first"));
}

void TestSourceImporter::dialogsChooseWhatToImport()
{
    Fixture project(true);
    QVERIFY(project.isReady());
    ScriptedDesktop desktop;
    SourceImporter importer(project.manager(), Fixture::store());
    // No folder and no files are scripted yet, so both calls open their dialogs and import
    // nothing, and no message is shown.
    importer.batchImportQuestions(true);
    importer.batchImportQuestions(false);
    QCOMPARE(Fixture::count("tbl_source"), 0);
    QVERIFY(desktop.messages.isEmpty());
    // The captions are recorded in call order: the folder dialog's title, then the file dialog's
    // title and its filter.
    QCOMPARE(desktop.captions, (QStringList{"Import Sources from Folder", "Import Multiple Sources",
                                            "*.txt *.docx *.rtf *.pdf"}));

    // Now the file dialog returns picked.txt and the folder dialog returns "folder", so each batch
    // imports one source and shows its own message.
    desktop.filesToOpen = QStringList{project.write("picked.txt", "chosen")};
    importer.batchImportQuestions(false);
    QVERIFY(QDir().mkpath(project.path("folder")));
    project.write("folder/inside.txt", "from folder");
    desktop.folderToOpen = project.path("folder");
    importer.batchImportQuestions(true);
    QCOMPARE(Fixture::sourceTitles(), (QStringList{"picked", "inside"}));
    QCOMPARE(desktop.messages.size(), 2);
}

// Every kind of document reaches the project the same way whichever road it takes: the
// stored answer and the text the view shows are compared exactly, in a free-flow project and
// in a project of questions, for the file dialog, several files at once (the files dropped
// on the source list take the same road), a folder and the clipboard.
void TestSourceImporter::everyRouteStoresAndShowsTheDocument_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("clipboardText");
    QTest::addColumn<bool>("freeFlow");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("refusal");

    // All Kind tables combined; each kind gives up to eight rows: two project kinds times four
    // routes.
    for (const Kind &kind : documentKinds() + wordDocumentKinds() + declaredTypeKinds() + markerFormattingKinds()
                                    + wholeDocumentKinds()) {
        for (const bool freeFlow : {true, false}) {
            for (const char *route : {"file dialog", "several files", "folder", "clipboard"}) {
                const QString routeName = QString::fromLatin1(route);
                // The clipboard route only runs for kinds with clipboard text, which only the text
                // files have.
                if (routeName == QLatin1String("clipboard") && kind.clipboardText.isEmpty())
                    continue;
                // A folder's PDF files are not taken.
                if (routeName == QLatin1String("folder") && kind.fileName.endsWith(QLatin1String(".pdf")))
                    continue;
                // The stored and shown texts are picked for the project kind, so the test function
                // does not need to know which one applies.
                QTest::addRow("%s, %s, %s", kind.name, freeFlow ? "free-flow" : "questions", route)
                        << kind.fileName << kind.bytes << kind.clipboardText << freeFlow << routeName
                        << (freeFlow ? kind.freeFlowStored : kind.structuredStored)
                        << (freeFlow ? kind.freeFlowShown : kind.structuredShown) << kind.refusal;
            }
        }
    }
}

void TestSourceImporter::everyRouteStoresAndShowsTheDocument()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, clipboardText);
    QFETCH(bool, freeFlow);
    QFETCH(QString, route);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(QString, refusal);
    // PDF rows need the real converter; the skip names the package to install.
    if (fileName.endsWith(QLatin1String(".pdf")) && PDFTextExtractor::defaultConverterPath().isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");

    Fixture project(freeFlow);
    QVERIFY(project.isReady());
    ScriptedDesktop desktop;
    SourceImporter importer(project.manager(), Fixture::store());
    // The user interface offers free-flow projects no markers.
    const QString questionMarker = freeFlow ? QString() : QStringLiteral("Q:");
    const QString answerMarker = freeFlow ? QString() : QStringLiteral("A:");
    QVERIFY(QDir().mkpath(project.path(QStringLiteral("in"))));
    // The file goes into the "in" folder, which holds only this file, so the folder route reads
    // exactly one document.
    const QUrl file = QUrl::fromLocalFile(project.write(QStringLiteral("in/") + fileName, bytes));

    // A refused file is named in the batch's closing message; the import dialog shows its own.
    const bool refused = !refusal.isEmpty();
    if (route == QLatin1String("file dialog")) {
        // As the import dialog does: a preview of the pairs, then the save.
        const QVariantList pairs = importer.importQuestions(file, questionMarker, answerMarker);
        // The preview's pairs are saved as the dialog would; saving succeeds exactly when the kind
        // is not refused, since a refused file gives no pairs.
        QCOMPARE(importer.saveImportedQuestions(QStringLiteral("Imported"), pairs), !refused);
    } else if (route == QLatin1String("several files")) {
        // A single-file batch returns 0 or 1 sources.
        QCOMPARE(importer.batchImportQuestions(QList<QUrl>{file}, questionMarker, answerMarker, refused), refused ? 0 : 1);
    } else if (route == QLatin1String("folder")) {
        QCOMPARE(importer.batchImportQuestions(QUrl::fromLocalFile(project.path(QStringLiteral("in"))),
                                               questionMarker, answerMarker, refused),
                 refused ? 0 : 1);
    } else {
        // Only kinds with clipboard text reach this branch, so the text is never empty here.
        QGuiApplication::clipboard()->setText(clipboardText);
        const QVariantList pairs = importer.importQuestionsFromClipboard(questionMarker, answerMarker);
        QVERIFY(importer.saveImportedQuestions(QStringLiteral("Imported"), pairs));
    }
    if (refused) {
        QCOMPARE(Fixture::count(QStringLiteral("tbl_source")), 0);
        // Batch routes name the file and its reason in the summary, with "0 Source(s)" imported.
        if (route != QLatin1String("file dialog")) {
            QCOMPARE(desktop.messages.size(), 1);
            QCOMPARE(desktop.messages.first().text,
                     QStringLiteral("0 Source(s) have successfully been imported.\n\nNot imported:\n%1 %2.")
                             .arg(fileName, refusal));
        } else if (refusal == QLatin1String("is a damaged Word document")) {
            // The dialog's preview would only be empty: the reason comes in a message.
            QCOMPARE(desktop.messages.size(), 1);
            QCOMPARE(desktop.messages.first().title, QStringLiteral("Source Not Imported"));
            QCOMPARE(desktop.messages.first().text, QStringLiteral("%1 %2. It was not imported.").arg(fileName, refusal));
        }
        return;
    }
    QVERIFY(desktop.messages.isEmpty());
    QCOMPARE(Fixture::count(QStringLiteral("tbl_source")), 1);

    // In a free-flow project the single answer is the whole text; in a project of questions only
    // the answer to "Topic?" is read.
    const QList<QVariantList> rows = Fixture::rows(
            freeFlow ? QStringLiteral("SELECT answer FROM tbl_question_answer")
                     : QStringLiteral("SELECT a.answer FROM tbl_question_answer a JOIN tbl_question q "
                                      "ON q.questionId = a.questionId WHERE q.question = 'Topic?'"));
    QCOMPARE(rows.size(), 1);
    // The stored answer is compared exactly, markup included.
    const QString answer = rows.first().value(0).toString();
    QCOMPARE(answer, stored);

    // As the source view shows it, and as long as the codings count it.
    QTextDocument document;
    // The view, the stored length and the content text must all agree with the expected shown
    // text, or the codings' positions would not match what is shown.
    AnswerMarkupLoader::load(&document, answer);
    QCOMPARE(document.toPlainText(), shown);
    QuestionAnswer record;
    record.setAnswer(answer);
    QCOMPARE(record.shownLength(), shown.length());
    QCOMPARE(AnswerMarkup::contentText(answer), shown);
}

QTEST_MAIN(TestSourceImporter)
#include "tst_sourceimporter.moc"

void TestSourceImporter::textOverTheLimitIsRefusedWithTheMessage()
{
    Fixture project(true);
    QVERIFY(project.isReady());
    ScriptedDesktop desktop;
    SourceImporter importer(project.manager(), Fixture::store());
    // Numbers in messages are formatted by the current locale, so the expected text is built the
    // same way.
    const QString limit = QLocale().toString(QuestionAnswer::maximumShownLength);
    // A text of exactly the limit is taken (a text file's tag-like words are text, so they count).
    const QByteArray atLimit = "<b>" + QByteArray(QuestionAnswer::maximumShownLength - 7, 'a') + "</b>";
    QCOMPARE(importer.importQuestions(QUrl::fromLocalFile(project.write("at.txt", atLimit)), {}, {}).size(), 1);
    QVERIFY(desktop.messages.isEmpty());

    // One character over the limit: refused with a "Text Too Long" message naming both counts.
    const QByteArray over(QuestionAnswer::maximumShownLength + 1, 'a');
    QVERIFY(importer.importQuestions(QUrl::fromLocalFile(project.write("over.txt", over)), {}, {}).isEmpty());
    QCOMPARE(desktop.messages.size(), 1);
    QCOMPARE(desktop.messages.first().title, QStringLiteral("Text Too Long"));
    QCOMPARE(desktop.messages.first().text,
             QStringLiteral("over.txt was not imported: its text has %1 characters, more than the %2 characters a "
                            "source's text can have.")
                     .arg(QLocale().toString(QuestionAnswer::maximumShownLength + 1), limit));

    // The same text from the clipboard is refused with a message of its own.
    QGuiApplication::clipboard()->setText(QString::fromLatin1(over));
    QVERIFY(importer.importQuestionsFromClipboard({}, {}).isEmpty());
    QCOMPARE(desktop.messages.size(), 2);
    QVERIFY(desktop.messages.last().text.startsWith(QStringLiteral("The clipboard's text was not imported")));

    // A batch goes on with the other files and names the refused one in its summary.
    const QList<QUrl> files = urls({project.path("over.txt"), project.write("short.txt", "short text")});
    QCOMPARE(importer.batchImportQuestions(files, QString(), QString(), true), 1);
    QCOMPARE(Fixture::sourceTitles(), QStringList{"short"});
    QCOMPARE(desktop.messages.size(), 3);
    QVERIFY(desktop.messages.last().text.startsWith(QStringLiteral("1 Source(s) have successfully been imported.")));
    QVERIFY(desktop.messages.last().text.contains(QStringLiteral("Not imported:\nover.txt is too long: its text has")));

    // A Word document of a few kilobytes whose list labels would pass the limit is refused as
    // soon as its reading passes it, alone and in a batch.
    const QString longDocument = project.write(
            "labels.docx", WordPackage::repeatedLabels(1000, QuestionAnswer::maximumShownLength / 256 + 1));
    QVERIFY(importer.importQuestions(QUrl::fromLocalFile(longDocument), {}, {}).isEmpty());
    QCOMPARE(desktop.messages.size(), 4);
    // Reading stops once the limit is passed, so the message gives no total count, only that the
    // text has more than the limit.
    QCOMPARE(desktop.messages.last().text,
             QStringLiteral("labels.docx was not imported: its text has more than the %1 characters a source's text "
                            "can have.")
                     .arg(limit));
    // The batch still imports short.txt and names labels.docx as too long.
    QCOMPARE(importer.batchImportQuestions(urls({longDocument, project.path("short.txt")}), QString(), QString(), true), 1);
    QVERIFY(desktop.messages.last().text.contains(
            QStringLiteral("labels.docx is too long: its text has more than the %1 characters").arg(limit)));
}
