#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// Word documents as the tests write them where no word processor can: a package holding the
// main document and the parts it refers to, each named by its relationship type ("styles",
// "numbering", "footnotes", "endnotes").
namespace WordPackage {

// The wordprocessing namespace declaration, for the parts' root elements.
extern const char *const wordNamespace;

// How the package's content types declare its main part.
enum class MainPart { DocumentOverride, DocumentByExtension, TemplateOverride };

QByteArray package(const QByteArray &documentXml, const QMap<QString, QByteArray> &parts = {},
                   MainPart mainPart = MainPart::DocumentOverride);
// The main document around the body's paragraphs.
QByteArray document(const QByteArray &body);
// A part of that root element ("w:styles", "w:numbering", "w:footnotes") around the content.
QByteArray part(const QByteArray &root, const QByteArray &content);
// A paragraph of one run of text, with these paragraph properties; one in a list.
QByteArray paragraph(const QByteArray &properties, const QByteArray &text);
QByteArray listParagraph(int numId, int level, const QByteArray &text);
// A list level of the numbering part.
QByteArray level(int ilvl, const QByteArray &format, const QByteArray &text, const QByteArray &more = {}, int start = 1);
// A paragraph whose mark is hidden, which Word joins to the next paragraph of its cell.
QByteArray hiddenMarkParagraph(const QByteArray &text);
QByteArray tableCell(const QByteArray &paragraphs);
// A notes part ("footnote", "endnote") with Word's separators before the notes.
QByteArray notes(const QByteArray &kind, const QByteArray &content);
QByteArray note(const QByteArray &kind, const QByteArray &id, const QByteArray &paragraphs);
// A note's reference numbered by Word, and one that shows its own mark.
QByteArray reference(const QByteArray &kind, const QByteArray &id);
QByteArray customMarkReference(const QByteArray &id, const QByteArray &mark);
// The reference of a note ("footnote", "endnote") that shows its own mark, with what follows it
// in its run: the mark as text ("<w:t>*</w:t>"), as a symbol, or nothing when the mark has a run
// of its own or none; and what the reference element holds, where some writers put the mark.
QByteArray ownMarkReference(const QByteArray &kind, const QByteArray &id, const QByteArray &following,
                            const QByteArray &inside = {});
// One emoji as recent Word versions write it: alternate content whose choice is Word's symbol
// (w16se:symEx, the code point in hexadecimal) and whose fallback is the character as text; and
// a run of it.
QByteArray emoji(const QByteArray &code, const QByteArray &character);
QByteArray emojiRun(const QByteArray &code, const QByteArray &character, const QByteArray &properties = {});
// A package of a few kilobytes whose first list level's text is the unit ("%1" by default, "%2"
// for the second level, whose numbers show as nothing) that many times, with that many
// paragraphs "x" in the list: the labels Word shows for it are far shorter than the text.
QByteArray repeatedLabels(int levelTextRepeats, int paragraphs, const QByteArray &unit = "%1");

} // namespace WordPackage
