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

QByteArray package(const QByteArray &documentXml, const QMap<QString, QByteArray> &parts = {});
// The main document around the body's paragraphs.
QByteArray document(const QByteArray &body);
// A part of that root element ("w:styles", "w:numbering", "w:footnotes") around the content.
QByteArray part(const QByteArray &root, const QByteArray &content);
// A package of a few kilobytes whose first list level's text is the unit ("%1" by default, "%2"
// for the second level, whose numbers show as nothing) that many times, with that many
// paragraphs "x" in the list: the labels Word shows for it are far shorter than the text.
QByteArray repeatedLabels(int levelTextRepeats, int paragraphs, const QByteArray &unit = "%1");

} // namespace WordPackage
