#pragma once

#include <QString>

// The characters of the symbol fonts that documents still use for Greek letters, mathematical
// signs, bullets and check marks. Such a font draws its own pictures at the codes of plain
// letters, so a document keeps a code (0x20-0xFF, or the same code moved into the private-use
// area at U+F020-U+F0FF, as Word and LibreOffice keep it) that means nothing in any other
// font; here it becomes the Unicode character the font draws.
namespace SymbolFonts {

enum class Font {
    None,
    Symbol,
    Wingdings,
};

// The symbol font of that name, None for any other font.
Font named(const QString &name);

// The character the font draws at the code (0x20-0xFF or U+F020-U+F0FF); an empty text when
// the font is None or the code has no Unicode character.
QString character(Font font, uint code);

} // namespace SymbolFonts
