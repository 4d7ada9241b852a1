#include "docxtextextractor.h"

#include "answermarkup.h"
#include "boundedzipentry.h"
#include "fileimportlog.h"
#include "questionanswer.h"
#include "symbolfonts.h"

#include <QDir>
#include <QLocale>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlSimpleReader>
#include <QtDebug>
#include <private/qzipreader_p.h>

#include <algorithm>

using VelkaroImport::lcFileImport;

namespace {

const QString contentTypesEntry = QStringLiteral("[Content_Types].xml");
const QString packageRelationshipsEntry = QStringLiteral("_rels/.rels");

// The relationship from the package to its main part, in the transitional and the strict
// vocabulary.
const QStringList &officeDocumentTypes()
{
    static const QStringList types = {
        QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument"),
        QStringLiteral("http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument"),
    };
    return types;
}

// The content types of a Word main part: a document or a template, with or without macros.
bool isWordMainType(const QString &contentType)
{
    static const QStringList types = {
        QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"),
        QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml"),
        QStringLiteral("application/vnd.ms-word.document.macroEnabled.main+xml"),
        QStringLiteral("application/vnd.ms-word.template.macroEnabledTemplate.main+xml"),
    };
    return types.contains(contentType.trimmed(), Qt::CaseInsensitive);
}

// A part name as the package keeps it: without the leading "/", "." and ".." resolved, escapes
// decoded.
QString partName(const QString &reference)
{
    QString name = QDir::cleanPath(QUrl::fromPercentEncoding(reference.trimmed().toUtf8()));
    while (name.startsWith(QLatin1Char('/')))
        name.remove(0, 1);
    return name;
}

// The content types of the package's parts, by part name and by extension; names and
// extensions are compared regardless of case, as the package format wants.
struct ContentTypes
{
    QHash<QString, QString> overrides;
    QHash<QString, QString> defaults;
    // In the order the package lists them.
    QStringList overriddenParts;

    explicit ContentTypes(const QByteArray &xml)
    {
        QXmlStreamReader reader(xml);
        while (!reader.atEnd()) {
            if (docxNextToken(reader) != QXmlStreamReader::StartElement)
                continue;
            const QXmlStreamAttributes attributes = reader.attributes();
            const QString type = docxAttribute(attributes, QStringLiteral("ContentType"));
            if (reader.name() == QLatin1String("Override")) {
                const QString name = partName(docxAttribute(attributes, QStringLiteral("PartName")));
                overrides.insert(name.toLower(), type);
                overriddenParts.append(name);
            } else if (reader.name() == QLatin1String("Default")) {
                defaults.insert(docxAttribute(attributes, QStringLiteral("Extension")).trimmed().toLower(), type);
            }
        }
    }

    QString of(const QString &name) const
    {
        const auto override = overrides.constFind(name.toLower());
        if (override != overrides.cend())
            return *override;
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        return dot < name.lastIndexOf(QLatin1Char('/')) + 1 ? QString() : defaults.value(name.mid(dot + 1).toLower());
    }
};

// The part's bytes, or nothing when it is missing or larger than the limit, declared or
// once inflated. The package's listing gives the declared size; the part itself is inflated
// with a bound, since the zip reader would inflate all of it whatever it declared.
QByteArray boundedPart(const QZipReader &zip, const QString &path, const QString &name, qint64 limit)
{
    const QVector<QZipReader::FileInfo> entries = zip.fileInfoList();
    auto entry = std::find_if(entries.cbegin(), entries.cend(),
                              [&name](const QZipReader::FileInfo &info) { return info.filePath == name; });
    // The package's part names are the same whatever their case.
    if (entry == entries.cend()) {
        entry = std::find_if(entries.cbegin(), entries.cend(), [&name](const QZipReader::FileInfo &info) {
            return info.filePath.compare(name, Qt::CaseInsensitive) == 0;
        });
    }
    if (entry == entries.cend())
        return QByteArray();
    QByteArray data;
    const BoundedZipEntry::Result result = entry->size > limit
            ? BoundedZipEntry::Result::TooLarge
            : BoundedZipEntry::read(path, entry->filePath, limit, &data);
    if (result == BoundedZipEntry::Result::TooLarge)
        qCDebug(lcFileImport) << "Package part larger than" << limit << "bytes, not read:" << name;
    return result == BoundedZipEntry::Result::Ok ? data : QByteArray();
}

// Whether the part's prologue holds a document type declaration, which can only come before
// its first element; read no further than that.
bool declaresDocumentType(const QByteArray &part)
{
    QXmlStreamReader reader(part);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::DTD)
            return true;
        if (token == QXmlStreamReader::StartElement)
            return false;
    }
    return false;
}

const QString declarationRefusal()
{
    return QStringLiteral("The document holds a document type declaration, which no Word document has");
}

const QString compatibilityNamespace = QStringLiteral("http://schemas.openxmlformats.org/markup-compatibility/2006");
// Before the local names of alternate content's elements among the open elements; no local
// name holds a colon.
const QString compatibilityPrefix = QStringLiteral("mc:");

// The vocabularies whose text this reader takes: Word's own, its symbols (emoji), drawings,
// shapes, text boxes, pictures, VML and math.
const QStringList &understoodNamespaces()
{
    static const QStringList namespaces = {
        QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main"),
        QStringLiteral("http://schemas.microsoft.com/office/word/2010/wordml"),
        QStringLiteral("http://schemas.microsoft.com/office/word/2015/wordml/symex"),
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

// The character set of a font that draws symbols rather than letters, as a font table declares it.
constexpr uint symbolCharset = 2;

// A font's name as documents spell it, whatever its case and blanks.
QString fontKey(const QString &name)
{
    QString key = name.toLower();
    key.remove(QLatin1Char(' '));
    return key;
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

DOCXTextExtractor::DOCXTextExtractor(const QString &path) : m_path(path) {}

DOCXTextExtractor::~DOCXTextExtractor() = default;

QString DOCXTextExtractor::extract()
{
    m_output.clear();
    m_error.clear();
    m_textTooLong = false;
    m_declaresType = false;
    if (m_path.isEmpty())
        return QString();

    QZipReader zip(m_path, QIODevice::ReadOnly);
    m_documentName = mainPartName(zip);
    const QByteArray document = m_documentName.isEmpty() ? QByteArray() : readPart(zip, m_documentName);
    const QString folder = m_documentName.contains(QLatin1Char('/'))
            ? m_documentName.left(m_documentName.lastIndexOf(QLatin1Char('/')) + 1)
            : QString();
    const QByteArray relationships = document.isEmpty()
            ? QByteArray()
            : readPart(zip, folder + QStringLiteral("_rels/") + m_documentName.mid(folder.size()) + QStringLiteral(".rels"));
    const auto related = [&](const char *type) {
        const QString name = relatedPartName(relationships, QString::fromLatin1(type));
        return name.isEmpty() ? QByteArray() : readPart(zip, name);
    };
    const QByteArray styles = related("styles");
    const QByteArray numbering = related("numbering");
    const QByteArray settings = related("settings");
    const QByteArray footnotes = related("footnotes");
    const QByteArray endnotes = related("endnotes");
    const QByteArray fontTable = related("fontTable");
    zip.close();
    // Word refuses such a document whichever part it is in; a part left out would change the
    // text in silence.
    if (m_declaresType) {
        m_error = declarationRefusal();
        qCDebug(lcFileImport).noquote() << "Word document refused:" << m_path << m_error;
        return QString();
    }
    if (document.isEmpty())
        return QString();
    m_styles.read(styles);
    m_numbering.read(numbering, m_styles);
    readFontTable(fontTable);
    // Only a document with notes needs its sections' note settings.
    m_noteNumbering.read(settings, document.contains("noteReference") ? document : QByteArray());

    if (!readDocument(document, footnotes, endnotes)) {
        if (m_textTooLong)
            m_error = QStringLiteral("The document's text has more than the %1 characters a source's text can have")
                              .arg(QLocale().toString(QuestionAnswer::maximumShownLength));
        else if (m_error.isEmpty())
            m_error = QStringLiteral("The document is not well-formed XML");
        qCDebug(lcFileImport).noquote() << "Word document refused:" << m_path << m_error;
        m_output.clear();
        return QString();
    }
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

bool DOCXTextExtractor::readDocument(const QByteArray &body, const QByteArray &footnotes,
                                     const QByteArray &endnotes)
{
    m_output.clear();
    m_literalOpenings.clear();
    m_error.clear();
    m_shownLength = 0;
    m_noteMarks.clear();
    m_footnotesMarked = 0;
    m_endnotesMarked = 0;
    m_section = 0;
    m_notes.clear();
    if (!parse(body, Part::Body))
        return false;
    // Notes that cannot be read are left out; the body stands without them.
    if (!footnotes.isEmpty() && m_footnotesMarked > 0 && !parse(footnotes, Part::Footnotes))
        m_error.clear();
    if (!endnotes.isEmpty() && m_endnotesMarked > 0 && !parse(endnotes, Part::Endnotes))
        m_error.clear();
    if (m_textTooLong)
        return false;
    appendNotes();
    return !m_textTooLong;
}

bool DOCXTextExtractor::parse(const QByteArray &part, Part kind)
{
    m_part = kind;
    m_openTags.clear();
    m_closingTags.clear();
    m_elements.clear();
    m_prefixes.clear();
    m_alternateRead.clear();
    m_paragraphs.clear();
    m_runs.clear();
    m_noteStart = -1;
    m_noteLead = false;
    m_skipDepth = 0;
    m_joinPending = false;
    m_awaitedMark = AwaitedMark::None;
    m_inOwnMarkReference = false;
    const int outputBefore = m_output.size();
    const int literalsBefore = m_literalOpenings.size();
    const qint64 shownBefore = m_shownLength;
    const QMap<QPair<int, int>, Note> notesBefore = m_notes;

    QXmlInputSource source;
    source.setData(QString::fromUtf8(part));
    QXmlSimpleReader reader;
    reader.setContentHandler(this);
    reader.setErrorHandler(this);
    reader.setLexicalHandler(this);
    const bool parsed = reader.parse(&source);
    if (parsed)
        endJoinedParagraph();
    switchFormat(QString(), QString());
    if (!parsed && kind != Part::Body && !m_textTooLong) {
        m_output.truncate(outputBefore);
        m_literalOpenings.resize(literalsBefore);
        m_shownLength = shownBefore;
        m_notes = notesBefore;
    }
    return parsed && !m_textTooLong;
}

void DOCXTextExtractor::appendNotes()
{
    QHash<QPair<int, int>, QString> labels;
    for (auto mark = m_noteMarks.cbegin(); mark != m_noteMarks.cend(); ++mark)
        labels.insert({mark.key().first, mark->order}, mark->label);
    for (auto note = m_notes.cbegin(); note != m_notes.cend(); ++note) {
        // A note of its own mark most often begins with that mark already.
        const QString label = labels.value(note.key());
        if (!note->content.startsWith(label)) {
            m_output += label + QLatin1Char(' ');
            m_shownLength += label.size() + 1;
        }
        for (const int opening : note->literalOpenings)
            m_literalOpenings.append(m_output.size() + opening);
        m_output += note->content;
    }
    m_textTooLong = m_textTooLong || m_shownLength > QuestionAnswer::maximumShownLength;
}

QByteArray DOCXTextExtractor::readPart(const QZipReader &zip, const QString &name)
{
    const QByteArray part = boundedPart(zip, m_path, name, maximumPartSize);
    if (declaresDocumentType(part))
        m_declaresType = true;
    return part;
}

QString DOCXTextExtractor::mainPartName(const QZipReader &zip)
{
    const QByteArray contentTypesXml = readPart(zip, contentTypesEntry);
    if (contentTypesXml.isEmpty())
        return QString();
    const ContentTypes types(contentTypesXml);
    // As Word finds it: the package's relationship to its main part, whatever kind of Word
    // part it is; a part declared as anything else (a workbook, a presentation) is not read.
    QXmlStreamReader relationships(readPart(zip, packageRelationshipsEntry));
    while (!relationships.atEnd()) {
        if (docxNextToken(relationships) != QXmlStreamReader::StartElement
            || relationships.name() != QLatin1String("Relationship"))
            continue;
        const QXmlStreamAttributes attributes = relationships.attributes();
        if (!officeDocumentTypes().contains(docxAttribute(attributes, QStringLiteral("Type")).trimmed())
            || docxAttribute(attributes, QStringLiteral("TargetMode")) == QLatin1String("External"))
            continue;
        const QString name = partName(docxAttribute(attributes, QStringLiteral("Target")));
        const QString type = types.of(name);
        if (!name.isEmpty() && (isWordMainType(type) || type.isEmpty() || type.endsWith(QLatin1String("/xml"))))
            return name;
    }
    // A package without that relationship: the part its content types name a Word main part,
    // by name or else by extension.
    for (const QString &name : types.overriddenParts) {
        if (isWordMainType(types.of(name)))
            return name;
    }
    for (const QZipReader::FileInfo &entry : zip.fileInfoList()) {
        const QString name = partName(entry.filePath);
        // The package's own entries are no parts, whatever their extension says.
        if (entry.isFile && name != contentTypesEntry && !name.endsWith(QLatin1String(".rels"), Qt::CaseInsensitive)
            && !types.overrides.contains(name.toLower()) && isWordMainType(types.of(name)))
            return name;
    }
    return QString();
}

QString DOCXTextExtractor::relatedPartName(const QByteArray &relationships, const QString &type) const
{
    if (relationships.isEmpty())
        return QString();
    QXmlStreamReader reader(relationships);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement() || reader.name() != QLatin1String("Relationship"))
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (!docxAttribute(attributes, QStringLiteral("Type")).endsWith(QLatin1Char('/') + type)
            || docxAttribute(attributes, QStringLiteral("TargetMode")) == QLatin1String("External"))
            continue;
        const QString target = docxAttribute(attributes, QStringLiteral("Target"));
        if (target.startsWith(QLatin1Char('/')))
            return QDir::cleanPath(target).mid(1);
        const int folderEnd = m_documentName.lastIndexOf(QLatin1Char('/')) + 1;
        return QDir::cleanPath(m_documentName.left(folderEnd) + target);
    }
    return QString();
}

QString DOCXTextExtractor::parent(int up) const
{
    // Alternate content stands between a run or paragraph and what it holds: what the branch
    // read holds belongs to the run or paragraph around it.
    for (int i = m_elements.size() - 2; i >= 0; --i) {
        if (!m_elements.at(i).startsWith(compatibilityPrefix) && --up == 0)
            return m_elements.at(i);
    }
    return QString();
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
    if (m_alternateRead.isEmpty() || m_elements.value(m_elements.size() - 2) != compatibilityPrefix + QLatin1String("AlternateContent"))
        return false;
    const bool choice = localName == QLatin1String("Choice");
    if (!choice && localName != QLatin1String("Fallback"))
        return false;
    if (m_alternateRead.last() || (choice && !understands(attributeNamed(attributes, QStringLiteral("Requires")))))
        return true;
    m_alternateRead.last() = true;
    return false;
}

QString DOCXTextExtractor::symbolCharacter(const QXmlAttributes &attributes) const
{
    bool ok = false;
    const uint code = attributeNamed(attributes, QStringLiteral("char")).toUInt(&ok, 16);
    if (!ok || code == 0)
        return QString();
    // A symbol that names no font is drawn in its run's.
    QString font = attributeNamed(attributes, QStringLiteral("font"));
    if (font.trimmed().isEmpty() && !m_runs.isEmpty())
        font = m_runs.last().format.font();
    // A symbol font not known here still draws pictures, not the letters at its codes.
    if (m_declaredSymbolFonts.contains(fontKey(font)))
        return SymbolFonts::shownCharacter(font, code);
    return SymbolFonts::shownSymbol(font, code);
}

void DOCXTextExtractor::readFontTable(const QByteArray &fontTable)
{
    m_declaredSymbolFonts.clear();
    QXmlStreamReader reader(fontTable);
    QString font;
    while (!reader.atEnd()) {
        if (docxNextToken(reader) != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (reader.name() == QLatin1String("font"))
            font = docxAttribute(attributes, QStringLiteral("name"));
        else if (reader.name() == QLatin1String("charset")
                 && docxAttribute(attributes, QStringLiteral("val")).toUInt(nullptr, 16) == symbolCharset)
            m_declaredSymbolFonts.insert(fontKey(font));
    }
}

QString DOCXTextExtractor::runText(const QString &text) const
{
    const SymbolFonts::Font font = m_runs.isEmpty() ? SymbolFonts::Font::None : SymbolFonts::named(m_runs.last().format.font());
    if (font == SymbolFonts::Font::None)
        return text;
    // Word keeps what a symbol font draws in the private-use area; plain letters in such a
    // font are kept as the letters they are.
    QString result;
    result.reserve(text.size());
    for (const QChar c : text)
        result += SymbolFonts::isPrivateUse(c.unicode()) ? SymbolFonts::shownCharacter(font, c.unicode()) : QString(c);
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
    // The wrappers of alternate content are kept apart from the document's own elements.
    m_elements.append(namespaceURI == compatibilityNamespace ? compatibilityPrefix + localName : localName);
    if (m_skipDepth > 0 || skipsAlternate(namespaceURI, localName, attributes)) {
        ++m_skipDepth;
        return true;
    }
    const bool inProperties = parent() == QLatin1String("rPr");
    if ((!inProperties && (localName == QLatin1String("moveFrom") || localName == QLatin1String("del")))
        || localName == QLatin1String("pPrChange") || localName == QLatin1String("rPrChange")
        || (localName == QLatin1String("rt") && parent() == QLatin1String("ruby"))) {
        // What was moved away or deleted, and the formatting a recorded change replaced, as
        // the document reads once the changes are accepted; and the phonetic guide above a
        // ruby's base text.
        ++m_skipDepth;
        return true;
    }
    if (m_part != Part::Body && m_noteStart < 0 && m_skipDepth == 0
        && (localName == QLatin1String("footnote") || localName == QLatin1String("endnote"))) {
        startNote(localName == QLatin1String("footnote") ? NoteKind::Footnote : NoteKind::Endnote, attributes);
        return true;
    }
    if (!m_paragraphs.isEmpty() && parent() == QLatin1String("p") && localName != QLatin1String("pPr")
        && !m_paragraphs.last().begun)
        beginParagraph();
    const QString value = attributeNamed(attributes, QStringLiteral("val"));
    if (localName == QLatin1String("tbl"))
        endJoinedParagraph();
    if (localName == QLatin1String("p")) {
        // The paragraph before, whose mark is hidden, runs on into this one.
        m_joinPending = false;
        Paragraph paragraph;
        paragraph.style = m_styles.defaultParagraphStyle();
        m_paragraphs.append(paragraph);
    } else if (localName == QLatin1String("r")) {
        Run run;
        run.format = m_paragraphs.isEmpty() ? m_styles.defaults() : m_paragraphs.last().format;
        m_runs.append(run);
    } else if (!m_paragraphs.isEmpty() && parent() == QLatin1String("pPr")) {
        Paragraph &paragraph = m_paragraphs.last();
        if (localName == QLatin1String("pStyle")) {
            paragraph.style = value;
        } else if (localName == QLatin1String("sectPr") && m_part == Part::Body && parent(2) == QLatin1String("p")) {
            paragraph.endsSection = true;
        } else if (localName == QLatin1String("framePr")) {
            // A drop cap is a paragraph of its own, but its letter begins the next paragraph's word.
            const QString dropCap = attributeNamed(attributes, QStringLiteral("dropCap"));
            if (dropCap == QLatin1String("drop") || dropCap == QLatin1String("margin"))
                paragraph.joins = true;
        }
    } else if (!m_paragraphs.isEmpty() && parent() == QLatin1String("numPr") && parent(2) == QLatin1String("pPr")) {
        if (localName == QLatin1String("numId"))
            m_paragraphs.last().numId = value.toInt();
        else if (localName == QLatin1String("ilvl"))
            m_paragraphs.last().level = value.toInt();
    } else if (!m_paragraphs.isEmpty() && inProperties && parent(2) == QLatin1String("pPr")) {
        // A paragraph mark hidden, moved away or deleted: the paragraph runs on into the next one.
        DocxRunFormat mark;
        mark.read(localName, value, QString(), QString());
        if (localName == QLatin1String("moveFrom") || localName == QLatin1String("del") || mark.isOn(&DocxRunFormat::hidden))
            m_paragraphs.last().joins = true;
    } else if (!m_runs.isEmpty() && inProperties && parent(2) == QLatin1String("r")) {
        Run &run = m_runs.last();
        if (localName == QLatin1String("rStyle"))
            run.style = value;
        else
            run.direct.read(localName, value, attributeNamed(attributes, QStringLiteral("ascii")),
                            attributeNamed(attributes, QStringLiteral("hAnsi")));
    }
    if (!inRunContent() || runHidden())
        return true;
    if (localName == QLatin1String("cr") || localName == QLatin1String("br"))
        writeContent(QStringLiteral("\n"));
    else if (localName == QLatin1String("tab"))
        writeContent(QStringLiteral("\t"));
    else if (localName == QLatin1String("noBreakHyphen"))
        writeContent(QString(QChar(0x2011)));
    else if (localName == QLatin1String("sym") || localName == QLatin1String("symEx"))
        writeRunText(symbolCharacter(attributes));
    else if (m_part == Part::Body
             && (localName == QLatin1String("footnoteReference") || localName == QLatin1String("endnoteReference")))
        markNote(localName, attributes);
    return !m_textTooLong;
}

void DOCXTextExtractor::markNote(const QString &kind, const QXmlAttributes &attributes)
{
    const bool footnote = kind == QLatin1String("footnoteReference");
    const QPair<int, QString> key(footnote ? 0 : 1, attributeNamed(attributes, QStringLiteral("id")));
    const int order = footnote ? ++m_footnotesMarked : ++m_endnotesMarked;
    // A mark of the note's own follows in the run, and the note is left out of the numbering.
    const QString customMark = attributeNamed(attributes, QStringLiteral("customMarkFollows")).trimmed().toLower();
    if (customMark == QLatin1String("1") || customMark == QLatin1String("true") || customMark == QLatin1String("on")) {
        m_inOwnMarkReference = true;
        if (!m_noteMarks.contains(key)) {
            m_noteMarks.insert(key, {order, QString()});
            m_customMarkNote = key;
            m_awaitedMark = AwaitedMark::InReferenceRun;
            m_markRunDepth = m_runs.size();
        }
        return;
    }
    // A raised run after another note's number is no longer the mark awaited.
    m_awaitedMark = AwaitedMark::None;
    const QString label = QStringLiteral("[%1]").arg(m_noteNumbering.next(
            footnote ? DocxNoteNumbering::Kind::Footnote : DocxNoteNumbering::Kind::Endnote, m_section));
    if (!m_noteMarks.contains(key))
        m_noteMarks.insert(key, {order, label});
    writeContent(label);
}

bool DOCXTextExtractor::endElement(const QString &namespaceURI, const QString &localName, const QString &)
{
    const QString enclosing = parent();
    if (!m_elements.isEmpty())
        m_elements.removeLast();
    if (m_skipDepth > 0) {
        --m_skipDepth;
        return true;
    }
    if (namespaceURI == compatibilityNamespace && localName == QLatin1String("AlternateContent")
        && !m_alternateRead.isEmpty())
        m_alternateRead.removeLast();
    if (localName == QLatin1String("rPr") && enclosing == QLatin1String("r")) {
        updateRunFormat();
    } else if (localName == QLatin1String("r")) {
        if (m_awaitedMark == AwaitedMark::InReferenceRun && m_runs.size() == m_markRunDepth)
            m_awaitedMark = AwaitedMark::Apart;
        if (!m_runs.isEmpty())
            m_runs.removeLast();
    } else if (localName == QLatin1String("footnoteReference") || localName == QLatin1String("endnoteReference")) {
        m_inOwnMarkReference = false;
    } else if (localName == QLatin1String("tc") || localName == QLatin1String("txbxContent")
               || localName == QLatin1String("body")) {
        endJoinedParagraph();
    } else if (localName == QLatin1String("p") && !m_paragraphs.isEmpty()) {
        if (!m_paragraphs.last().begun)
            beginParagraph();
        const Paragraph paragraph = m_paragraphs.takeLast();
        if (paragraph.endsSection)
            ++m_section;
        m_joinPending = paragraph.joins;
        m_awaitedMark = AwaitedMark::None;
        if (!paragraph.joins) {
            // An empty list paragraph still shows its number.
            if (!paragraph.label.isEmpty() && !m_noteLead) {
                switchFormat(QString(), QString());
                append(paragraph.label);
            }
            switchFormat(QString(), QString());
            // A note whose first paragraph holds only its mark goes on with the next one.
            if (!m_noteLead)
                append(QStringLiteral("\n\n"));
        }
    } else if (m_noteStart >= 0 && (localName == QLatin1String("footnote") || localName == QLatin1String("endnote"))) {
        endJoinedParagraph();
        endNote();
    }
    return !m_textTooLong;
}

bool DOCXTextExtractor::characters(const QString &text)
{
    if (m_skipDepth == 0 && m_elements.value(m_elements.size() - 1) == QLatin1String("t") && inRunContent()
        && !runHidden())
        writeRunText(runText(text));
    return !m_textTooLong;
}

bool DOCXTextExtractor::startDTD(const QString &, const QString &, const QString &)
{
    m_error = declarationRefusal();
    return false;
}

bool DOCXTextExtractor::fatalError(const QXmlParseException &exception)
{
    // The reading was stopped on purpose, and the reason is known already.
    if (m_textTooLong || !m_error.isEmpty())
        return false;
    m_error = QStringLiteral("Parse error at line %1, column %2: %3")
                      .arg(exception.lineNumber())
                      .arg(exception.columnNumber())
                      .arg(exception.message());
    qDebug().noquote() << m_error;
    return false;
}

void DOCXTextExtractor::beginParagraph()
{
    Paragraph &paragraph = m_paragraphs.last();
    paragraph.begun = true;
    paragraph.format = m_styles.runFormat(paragraph.style).over(m_styles.defaults());
    const DocxStyles::Numbering styled = m_styles.numbering(paragraph.style);
    const int numId = paragraph.numId >= 0 ? paragraph.numId : styled.numId;
    const int level = paragraph.level >= 0 ? paragraph.level : qMax(styled.level, 0);
    // A list number of 0 takes the paragraph out of its style's list.
    if (numId > 0)
        paragraph.label = m_numbering.nextLabel(numId, level);
}

void DOCXTextExtractor::updateRunFormat()
{
    if (m_runs.isEmpty())
        return;
    Run &run = m_runs.last();
    const DocxRunFormat paragraph = m_paragraphs.isEmpty() ? m_styles.defaults() : m_paragraphs.last().format;
    run.format = run.direct.over(m_styles.runFormat(run.style).over(paragraph));
}

bool DOCXTextExtractor::runHidden() const
{
    return !m_runs.isEmpty() && m_runs.last().format.isOn(&DocxRunFormat::hidden);
}

bool DOCXTextExtractor::inRunContent() const
{
    const QString container = parent();
    if (container == QLatin1String("r"))
        return true;
    return m_inOwnMarkReference && parent(2) == QLatin1String("r")
            && (container == QLatin1String("footnoteReference") || container == QLatin1String("endnoteReference"));
}

void DOCXTextExtractor::startNote(NoteKind kind, const QXmlAttributes &attributes)
{
    const QPair<int, QString> key(kind == NoteKind::Footnote ? 0 : 1, attributeNamed(attributes, QStringLiteral("id")));
    // Separators and notes no mark of the body refers to are not shown.
    if (!m_noteMarks.contains(key) || (kind == NoteKind::Footnote) != (m_part == Part::Footnotes)) {
        ++m_skipDepth;
        return;
    }
    switchFormat(QString(), QString());
    m_noteOrder = {key.first, m_noteMarks.value(key).order};
    m_noteStart = m_output.size();
    m_noteShownStart = m_shownLength;
    m_noteLead = true;
}

void DOCXTextExtractor::endNote()
{
    switchFormat(QString(), QString());
    Note note;
    note.content = m_output.mid(m_noteStart);
    // The note's "<" characters, moved with it; one pass, however many there are.
    const auto first = std::lower_bound(m_literalOpenings.begin(), m_literalOpenings.end(), m_noteStart);
    note.literalOpenings.reserve(int(m_literalOpenings.end() - first));
    for (auto opening = first; opening != m_literalOpenings.end(); ++opening)
        note.literalOpenings.append(*opening - m_noteStart);
    m_literalOpenings.erase(first, m_literalOpenings.end());
    m_output.truncate(m_noteStart);
    if (!m_notes.contains(m_noteOrder))
        m_notes.insert(m_noteOrder, note);
    else
        m_shownLength = m_noteShownStart;
    m_noteStart = -1;
    m_noteLead = false;
}

void DOCXTextExtractor::writeContent(const QString &text)
{
    QString content = text;
    if (m_noteLead) {
        // The blank after the note's own mark, which Word writes as a space or a tab.
        int blank = 0;
        while (blank < content.size() && (content.at(blank) == QLatin1Char(' ') || content.at(blank) == QLatin1Char('\t')))
            ++blank;
        content.remove(0, blank);
    }
    if (content.isEmpty())
        return;
    // Whatever a later run shows first ends the wait for a mark apart.
    if (m_awaitedMark == AwaitedMark::Apart)
        m_awaitedMark = AwaitedMark::None;
    m_noteLead = false;
    writeLabel();
    QString opening;
    QString closing;
    if (!m_runs.isEmpty()) {
        const DocxRunFormat &format = m_runs.last().format;
        for (const auto &tag : {qMakePair(&DocxRunFormat::bold, QLatin1String("b")),
                                qMakePair(&DocxRunFormat::italic, QLatin1String("i")),
                                qMakePair(&DocxRunFormat::underline, QLatin1String("u"))}) {
            if (format.isOn(tag.first)) {
                opening += QStringLiteral("<%1>").arg(tag.second);
                closing += QStringLiteral("</%1>").arg(tag.second);
            }
        }
    }
    switchFormat(opening, closing);
    append(content);
}

void DOCXTextExtractor::writeRunText(const QString &shown)
{
    // A symbol is as much the note's own mark as a text is. Past the reference's run, only a
    // raised run, drawn as marks are, holds the mark: an unraised one is the body's.
    if (m_awaitedMark != AwaitedMark::None) {
        if (m_awaitedMark == AwaitedMark::InReferenceRun
            || (!m_runs.isEmpty() && m_runs.last().format.isOn(&DocxRunFormat::raised))) {
            // The note's own mark, shown where the note is marked and before the note's text.
            m_noteMarks[m_customMarkNote].label = shown.trimmed();
        }
        m_awaitedMark = AwaitedMark::None;
    }
    writeContent(shown);
}

void DOCXTextExtractor::writeLabel()
{
    if (m_paragraphs.isEmpty() || m_paragraphs.last().label.isEmpty())
        return;
    switchFormat(QString(), QString());
    append(m_paragraphs.last().label);
    m_paragraphs.last().label.clear();
}

void DOCXTextExtractor::switchFormat(const QString &openingTags, const QString &closingTags)
{
    if (openingTags == m_openTags)
        return;
    m_output += m_closingTags;
    m_output += openingTags;
    m_openTags = openingTags;
    m_closingTags = closingTags;
}

void DOCXTextExtractor::append(const QString &text)
{
    // Where the text's "<" land in the markup, so that the ones that would read as a tag
    // can be kept as text once the markup is complete.
    for (int i = text.indexOf(QLatin1Char('<')); i >= 0; i = text.indexOf(QLatin1Char('<'), i + 1))
        m_literalOpenings.append(m_output.size() + i);
    m_output += text;
    m_shownLength += text.size();
    if (m_shownLength > QuestionAnswer::maximumShownLength)
        m_textTooLong = true;
}

void DOCXTextExtractor::endJoinedParagraph()
{
    if (!m_joinPending)
        return;
    m_joinPending = false;
    switchFormat(QString(), QString());
    if (!m_noteLead)
        append(QStringLiteral("\n\n"));
}
