#pragma once

#include <QColor>
#include <QString>
#include <QTextFormat>

// The mark a search puts around each hit in the excerpts it returns, and how a text view
// paints it. The search writes the mark into the excerpt's markup; a view that shows
// search results reads it back as a mark, never as the user's text.
namespace SearchMark {

// "<b><u><font color=\"orange\">" and its closing counterpart.
QString opening();
QString closing();

// The colour of the mark's font tag, the one hits are painted in.
QColor color();

// Set on the characters of a hit in a document, so a painter that recolours text (the
// highlighter) can leave the hit's colour alone.
constexpr int formatProperty = QTextFormat::UserProperty + 1;

} // namespace SearchMark
