#include "docxtextextractor.h"

#include "answermarkup.h"
#include "boundedzipentry.h"
#include "fileimportlog.h"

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
    reader.parse(&source);
    flushClosingTags();
    m_stream.flush();
    return AnswerMarkup::wrapInPreWrapBody(m_output);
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

bool DOCXTextExtractor::startElement(const QString &, const QString &localName, const QString &,
                                     const QXmlAttributes &attributes)
{
    m_elements.append(localName);
    const bool inRun = parent() == QLatin1String("r");
    if (inRun && (localName == QLatin1String("cr") || localName == QLatin1String("br"))) {
        writeContent(QStringLiteral("\n"));
    } else if (inRun && localName == QLatin1String("tab")) {
        writeContent(QStringLiteral("\t"));
    } else if (parent() == QLatin1String("rPr") && parent(2) == QLatin1String("r")
               && (localName == QLatin1String("b") || localName == QLatin1String("i")
                   || localName == QLatin1String("u"))
               && formatSwitchedOn(localName, attributes)) {
        m_openingTags += QStringLiteral("<%1>").arg(localName);
        m_closingTags += QStringLiteral("</%1>").arg(localName);
    }
    return true;
}

bool DOCXTextExtractor::endElement(const QString &, const QString &localName, const QString &)
{
    if (!m_elements.isEmpty())
        m_elements.removeLast();
    if (localName == QLatin1String("t") || localName == QLatin1String("r"))
        flushClosingTags();
    else if (localName == QLatin1String("p"))
        m_stream << "\n\n";
    return true;
}

bool DOCXTextExtractor::characters(const QString &text)
{
    if (m_elements.value(m_elements.size() - 1) == QLatin1String("t") && parent() == QLatin1String("r"))
        writeContent(text);
    return true;
}

bool DOCXTextExtractor::fatalError(const QXmlParseException &exception)
{
    qDebug().nospace() << "Parse error at line " << exception.lineNumber() << ", "
                       << "column " << exception.columnNumber() << ": ";
    return false;
}

void DOCXTextExtractor::writeContent(const QString &text)
{
    // The run's format tags wait for its first content, so a run without any leaves none.
    if (!m_openingTags.isEmpty()) {
        m_stream << m_openingTags;
        m_openingTags.clear();
        m_tagsOpen = true;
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
