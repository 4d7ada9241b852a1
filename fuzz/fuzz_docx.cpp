// The Word text extraction on any main document part, inside a package that names it.
#include "docxtextextractor.h"
#include "fuzzsupport.h"

#include <cstddef>
#include <cstdint>

namespace {
const QByteArray contentTypes(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
        "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>");
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialize(argc, argv);
    FuzzSupport::warmUp(QByteArrayLiteral("<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body><w:p><w:r><w:t>a</w:t></w:r></w:p></w:body></w:document>"), LLVMFuzzerTestOneInput);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray document(reinterpret_cast<const char *>(data), int(size));
    const QString package = FuzzSupport::writeZip(
            QStringLiteral("input.docx"),
            {{QStringLiteral("[Content_Types].xml"), contentTypes}, {QStringLiteral("word/document.xml"), document}});
    DOCXTextExtractor(package).extract();
    return 0;
}
