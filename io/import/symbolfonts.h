#pragma once

#include <QString>

// The characters of the symbol fonts that documents still use for Greek letters, mathematical
// signs, bullets, check marks, arrows and pictures (Symbol, Wingdings, Wingdings 2 and 3,
// Webdings, Zapf Dingbats, Marlett, Bookshelf Symbol). Such a font draws its own pictures at the
// codes of plain letters, so a document keeps a code (0x20-0xFF, or the same code moved into the
// private-use area at U+F020-U+F0FF, as Word and LibreOffice keep it) that means nothing in any
// other font; here it becomes the Unicode character the font draws, or U+FFFD where that picture
// has no character.
namespace SymbolFonts {

enum class Font {
    None,
    Symbol,
    Wingdings,
    Wingdings2,
    Wingdings3,
    Webdings,
    ZapfDingbats,
    Marlett,
    BookshelfSymbol,
};

// The symbol font of that name (case and blanks aside: "Wingdings 2", "ITC Zapf Dingbats",
// "ZapfDingbats", "Bookshelf Symbol 7"...), None for any other font.
Font named(const QString &name);

// The character the font draws at the code (0x20-0xFF or U+F020-U+F0FF); an empty text when
// the font is None or the code has no Unicode character.
QString character(Font font, uint code);

// Whether the code is one of the private-use area, which means nothing outside the font that
// put it there.
bool isPrivateUse(uint code);

// What a document shows for a code drawn in the font, never a private-use code point: the
// character the font draws; U+FFFD (the replacement character) for a code of a symbol font,
// or a private-use code, that has no Unicode character; else the code's own character.
QString shownCharacter(Font font, uint code);
// The same for a font known by its name, as a document names it; the readers of every kind of
// document map a symbol font's characters with this.
QString shownCharacter(const QString &fontName, uint code);
// What a document's symbol, a code placed in a named font (Word's w:sym), shows: a symbol
// font's character as above; for any other font, the character the code stands for in that
// font, whose 8-bit codes Word keeps moved into the private-use area (U+F020-U+F0FF), read in
// the Western code page Word reads them in. Such a font has no picture to stand for, so a code
// with no character there shows nothing rather than U+FFFD.
QString shownSymbol(const QString &fontName, uint code);
// What a list's bullet shows for a code in that font: the font's character; for a private-use
// code in a font that is no symbol font, the Symbol font's (the usual bullet U+F0B7 is "•");
// "•" where neither has one. Other codes are kept as they are.
QString shownBullet(const QString &fontName, uint code);

} // namespace SymbolFonts
