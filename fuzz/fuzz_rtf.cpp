// The RTF reader on any bytes: it reads the file or refuses it, and never crashes.
#include "fuzzsupport.h"
#include "rtftohtml.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialize(argc, argv);
    FuzzSupport::warmUp(QByteArrayLiteral("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}\\f0 a {\\b b}\\par \\u8364? \\\'e9}"), LLVMFuzzerTestOneInput);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    rtfToHtml(FuzzSupport::writeFile(QStringLiteral("input.rtf"),
                                     QByteArray(reinterpret_cast<const char *>(data), int(size))));
    return 0;
}
