#pragma once

#include <QByteArray>

// The encoding the operating system reads and writes text files in where a file does not
// say its own. Qt's locale codec cannot tell it: on Linux it reports UTF-8 whatever the
// locale names.
namespace SystemEncoding {

// On Unix the character set of the locale that the environment chooses for character
// handling (LC_ALL, else LC_CTYPE, else LANG), as the C library names it ("UTF-8",
// "CP1251", "ANSI_X3.4-1968" for the C locale); a locale that is not installed is the C
// locale, as the C library falls back to it. On Windows the ANSI code page ("CP1252").
QByteArray name();

} // namespace SystemEncoding
