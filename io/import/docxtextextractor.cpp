#include "docxtextextractor.h"

#include "answermarkup.h"
#include "boundedzipentry.h"
#include "fileimportlog.h"
#include "questionanswer.h"
#include "symbolfonts.h"

#include <QXmlQuery>
#include <QXmlSimpleReader>
#include <QtDebug>
#include <private/qzipreader_p.h>

#include <algorithm>

using VelkaroImport::lcFileImport;

namespace {

const QString contentTypesEntry = QStringLiteral("[Content_Types].xml");
const QString mainPartQuery = QStringLiteral(
        "declare namespace t = \"http://schemas.openxmlformats.org/package/2006/content-types\";\n"
        "string(/t:Types/t:Override[@ContentType=\"application/vnd.openxmlformats-officedocument."
        "wordprocessingml.document.main+xml\"]/@PartName)");

// The part's bytes, or nothing when it is missing or larger than the limit, declared or
// once inflated. The package's listing gives the declared size; the part itself is inflated
// with a bound, since the zip reader would inflate all of it whatever it declared.
QByteArray boundedPart(const QZipReader &zip, const QString &path, const QString &name, qint64 limit)
{
    const QVector<QZipReader::FileInfo> entries = zip.fileInfoList();
    const auto entry = std::find_if(entries.cbegin(), entries.cend(),
                                    [&name](const QZipReader::FileInfo &info) { return info.filePath == name; });
    if (entry == entries.cend())
        return QByteArray();
    QByteArray data;
    const BoundedZipEntry::Result result = entry->size > limit
            ? BoundedZipEntry::Result::TooLarge
            : BoundedZipEntry::read(path, name, limit, &data);
    if (result == BoundedZipEntry::Result::TooLarge)
        qCDebug(lcFileImport) << "Package part larger than" << limit << "bytes, not read:" << name;
    return result == BoundedZipEntry::Result::Ok ? data : QByteArray();
}

const QString compatibilityNamespace = QStringLiteral("http://schemas.openxmlformats.org/markup-compatibility/2006");

// The vocabularies whose text this reader takes: Word's own, its drawings, shapes, text
// boxes, pictures, VML and math.
const QStringList &understoodNamespaces()
{
    static const QStringList namespaces = {
        QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main"),
        QStringLiteral("http://schemas.microsoft.com/office/word/2010/wordml"),
        QStringLiteral("http://schemas.microsoft.com/office/word/2010/wordprocessingShape"),
        QStringLiteral("http://schemas.microsoft.com/office/word/2010/wordprocessingGroup"),
        QStringLiteral("http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing"),
        QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"),
        QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/main"),
        QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/picture"),
        QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships"),
        QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/math"),
        QStringLiteral("urn:schemas-microsoft-com:vml"),
        QStringLiteral("urn:schemas-microsoft-com:office:office"),
    };
    return namespaces;
}

QString attributeNamed(const QXmlAttributes &attributes, const QString &localName)
{
    for (int i = 0; i < attributes.count(); ++i) {
        if (attributes.localName(i) == localName)
            return attributes.value(i);
    }
    return QString();
}

} // namespace

DOCXTextExtractor::DOCXTextExtractor(const QString &path) : m_stream(&m_output), m_path(path) {}

DOCXTextExtractor::~DOCXTextExtractor() = default;

QString DOCXTextExtractor::extract()
{
    m_output.clear();
    m_stream.setString(&m_output);
    m_openingTags.clear();
    m_closingTags.clear();
    m_tagsOpen = false;
    m_elements.clear();
    m_literalOpenings.clear();
    m_error.clear();
    m_prefixes.clear();
    m_alternateRead.clear();
    m_paragraphJoins.clear();
    m_runSymbols = SymbolFonts::Font::None;
    m_skipDepth = 0;
    if (m_path.isEmpty())
        return QString();

    QZipReader zip(m_path, QIODevice::ReadOnly);
    m_documentName = mainPartName(boundedPart(zip, m_path, contentTypesEntry, maximumPartSize));
    if (m_documentName.isEmpty())
        return QString();
    const QByteArray document = boundedPart(zip, m_path, m_documentName, maximumPartSize);
    zip.close();
    if (document.isEmpty())
        return QString();

    QXmlInputSource source;
    source.setData(QString::fromUtf8(document));
    QXmlSimpleReader reader;
    reader.setContentHandler(this);
    reader.setErrorHandler(this);
    if (!reader.parse(&source)) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("The document is not well-formed XML");
        qCDebug(lcFileImport).noquote() << "Word document refused:" << m_path << m_error;
        m_output.clear();
        return QString();
    }
    flushClosingTags();
    m_stream.flush();
    if (m_literalOpenings.isEmpty())
        return AnswerMarkup::wrapInPreWrapBody(m_output);
    // Without formatting there is nothing to keep but the characters: stored as plain text,
    // as the other readers store such a text.
    if (m_output.count(QLatin1Char('<')) == m_literalOpenings.size()) {
        const QString plain = QuestionAnswer::storedPlainText(m_output);
        if (plain != m_output)
            return plain;
    }
    return AnswerMarkup::wrapInPreWrapBody(AnswerMarkup::keepLiteral(m_output, m_literalOpenings));
}

QString DOCXTextExtractor::mainPartName(const QByteArray &contentTypes) const
{
    if (contentTypes.isEmpty())
        return QString();
    QXmlQuery query;
    query.setFocus(QString::fromUtf8(contentTypes));
    query.setQuery(mainPartQuery);
    QString name;
    if (!query.isValid() || !query.evaluateTo(&name))
        return QString();
    name = name.trimmed();
    if (name.startsWith(QLatin1Char('/')))
        name.remove(0, 1);
    return name;
}

QString DOCXTextExtractor::parent(int up) const
{
    return m_elements.value(m_elements.size() - 1 - up);
}

bool DOCXTextExtractor::formatSwitchedOn(const QString &element, const QXmlAttributes &attributes) const
{
    QString value;
    for (int i = 0; i < attributes.count(); ++i) {
        if (attributes.localName(i) == QLatin1String("val"))
            value = attributes.value(i).trimmed().toLower();
    }
    if (value == QLatin1String("0") || value == QLatin1String("false") || value == QLatin1String("off"))
        return false;
    return !(element == QLatin1String("u") && value == QLatin1String("none"));
}

bool DOCXTextExtractor::understands(const QString &requiredPrefixes) const
{
    const QStringList prefixes = requiredPrefixes.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return std::all_of(prefixes.cbegin(), prefixes.cend(), [this](const QString &prefix) {
        const QStringList uris = m_prefixes.value(prefix);
        return !uris.isEmpty() && understoodNamespaces().contains(uris.last());
    });
}

bool DOCXTextExtractor::skipsAlternate(const QString &namespaceURI, const QString &localName,
                                       const QXmlAttributes &attributes)
{
    if (namespaceURI != compatibilityNamespace)
        return false;
    if (localName == QLatin1String("AlternateContent")) {
        m_alternateRead.append(false);
        return false;
    }
    if (m_alternateRead.isEmpty() || parent() != QLatin1String("AlternateContent"))
        return false;
    const bool choice = localName == QLatin1String("Choice");
    if (!choice && localName != QLatin1String("Fallback"))
        return false;
    if (m_alternateRead.last() || (choice && !understands(attributeNamed(attributes, QStringLiteral("Requires")))))
        return true;
    m_alternateRead.last() = true;
    return false;
}

QString DOCXTextExtractor::symbolCharacter(const QXmlAttributes &attributes)
{
    bool ok = false;
    const uint code = attributeNamed(attributes, QStringLiteral("char")).toUInt(&ok, 16);
    if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return QString();
    const QString symbol =
            SymbolFonts::character(SymbolFonts::named(attributeNamed(attributes, QStringLiteral("font"))), code);
    // A character no symbol font table knows stays the code that Word keeps.
    return symbol.isEmpty() ? QString::fromUcs4(&code, 1) : symbol;
}

QString DOCXTextExtractor::runText(const QString &text) const
{
    if (m_runSymbols == SymbolFonts::Font::None)
        return text;
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        const QString symbol = SymbolFonts::character(m_runSymbols, c.unicode());
        if (symbol.isEmpty() || c.unicode() < 0xF020)
            result += c;
        else
            result += symbol;
    }
    return result;
}

bool DOCXTextExtractor::startPrefixMapping(const QString &prefix, const QString &uri)
{
    m_prefixes[prefix].append(uri);
    return true;
}

bool DOCXTextExtractor::endPrefixMapping(const QString &prefix)
{
    QStringList &uris = m_prefixes[prefix];
    if (!uris.isEmpty())
        uris.removeLast();
    return true;
}

bool DOCXTextExtractor::startElement(const QString &namespaceURI, const QString &localName, const QString &,
                                     const QXmlAttributes &attributes)
{
    m_elements.append(localName);
    if (m_skipDepth > 0 || skipsAlternate(namespaceURI, localName, attributes)) {
        ++m_skipDepth;
        return true;
    }
    const bool inRun = parent() == QLatin1String("r");
    const bool inProperties = parent() == QLatin1String("rPr");
    if (!inProperties && (localName == QLatin1String("moveFrom") || localName == QLatin1String("del"))) {
        // What was moved away or deleted, as it reads once the changes are accepted.
        ++m_skipDepth;
        return true;
    }
    if (localName == QLatin1String("p")) {
        m_paragraphJoins.append(false);
    } else if (localName == QLatin1String("r")) {
        m_runSymbols = SymbolFonts::Font::None;
    } else if (!m_paragraphJoins.isEmpty() && parent() == QLatin1String("pPr")
               && localName == QLatin1String("framePr")) {
        // A drop cap is a paragraph of its own, but its letter begins the next paragraph's word.
        const QString dropCap = attributeNamed(attributes, QStringLiteral("dropCap"));
        if (dropCap == QLatin1String("drop") || dropCap == QLatin1String("margin"))
            m_paragraphJoins.last() = true;
    } else if (!m_paragraphJoins.isEmpty() && inProperties && parent(2) == QLatin1String("pPr")
               && (localName == QLatin1String("moveFrom") || localName == QLatin1String("del"))) {
        // A paragraph mark moved away or deleted: the paragraph runs on into the next one.
        m_paragraphJoins.last() = true;
    } else if (inProperties && parent(2) == QLatin1String("r") && localName == QLatin1String("rFonts")) {
        QString font = attributeNamed(attributes, QStringLiteral("ascii"));
        if (font.isEmpty())
            font = attributeNamed(attributes, QStringLiteral("hAnsi"));
        m_runSymbols = SymbolFonts::named(font);
    }
    if (inRun && (localName == QLatin1String("cr") || localName == QLatin1String("br"))) {
        writeContent(QStringLiteral("\n"));
    } else if (inRun && localName == QLatin1String("tab")) {
        writeContent(QStringLiteral("\t"));
    } else if (inRun && localName == QLatin1String("noBreakHyphen")) {
        writeContent(QString(QChar(0x2011)));
    } else if (inRun && localName == QLatin1String("sym")) {
        writeContent(symbolCharacter(attributes));
    } else if (parent() == QLatin1String("rPr") && parent(2) == QLatin1String("r")
               && (localName == QLatin1String("b") || localName == QLatin1String("i")
                   || localName == QLatin1String("u"))
               && formatSwitchedOn(localName, attributes)) {
        m_openingTags += QStringLiteral("<%1>").arg(localName);
        m_closingTags += QStringLiteral("</%1>").arg(localName);
    }
    return true;
}

bool DOCXTextExtractor::endElement(const QString &namespaceURI, const QString &localName, const QString &)
{
    if (!m_elements.isEmpty())
        m_elements.removeLast();
    if (m_skipDepth > 0) {
        --m_skipDepth;
        return true;
    }
    if (namespaceURI == compatibilityNamespace && localName == QLatin1String("AlternateContent")
        && !m_alternateRead.isEmpty())
        m_alternateRead.removeLast();
    if (localName == QLatin1String("t") || localName == QLatin1String("r"))
        flushClosingTags();
    else if (localName == QLatin1String("p")) {
        const bool joins = !m_paragraphJoins.isEmpty() && m_paragraphJoins.takeLast();
        if (!joins) {
            m_stream << "\n\n";
        }
    }
    return true;
}

bool DOCXTextExtractor::characters(const QString &text)
{
    if (m_skipDepth == 0 && m_elements.value(m_elements.size() - 1) == QLatin1String("t")
        && parent() == QLatin1String("r"))
        writeContent(runText(text));
    return true;
}

bool DOCXTextExtractor::fatalError(const QXmlParseException &exception)
{
    m_error = QStringLiteral("Parse error at line %1, column %2: %3")
                      .arg(exception.lineNumber())
                      .arg(exception.columnNumber())
                      .arg(exception.message());
    qDebug().noquote() << m_error;
    return false;
}

void DOCXTextExtractor::writeContent(const QString &text)
{
    if (text.isEmpty())
        return;
    // The run's format tags wait for its first content, so a run without any leaves none.
    if (!m_openingTags.isEmpty()) {
        m_stream << m_openingTags;
        m_openingTags.clear();
        m_tagsOpen = true;
    }
    // Where the text's "<" land in the markup, so that the ones that would read as a tag
    // can be kept as text once the markup is complete.
    if (text.contains(QLatin1Char('<'))) {
        m_stream.flush();
        for (int i = text.indexOf(QLatin1Char('<')); i >= 0; i = text.indexOf(QLatin1Char('<'), i + 1))
            m_literalOpenings.append(m_output.size() + i);
    }
    m_stream << text;
}

void DOCXTextExtractor::flushClosingTags()
{
    if (m_tagsOpen)
        m_stream << m_closingTags;
    m_openingTags.clear();
    m_closingTags.clear();
    m_tagsOpen = false;
}
