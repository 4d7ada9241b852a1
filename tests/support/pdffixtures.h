#pragma once

#include <QByteArray>

// Small PDF files written by hand, for what a converter makes of them.
namespace PdfFixtures {

// One page that shows the text (ASCII, no parentheses or backslashes) in Helvetica.
QByteArray textPage(const QByteArray &text);
// One page that paints a rectangle and shows no text: a scan has no more text than this.
QByteArray withoutText();
// One page drawing a chain of depth form objects, each drawing the next width times, the
// last showing a word: width^(depth-1) words from a file of a few KB, so a converter takes
// long and much memory over it.
QByteArray nestedForms(int depth, int width);

} // namespace PdfFixtures
