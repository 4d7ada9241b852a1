#include "qdpxexporter.h"

#include "bzxfile.h"
#include "docxexport.h"
#include "filemanipulationcommand.h"
#include "qdpxarchive.h"
#include "qdpxcodetree.h"
#include "qdpxsourcetext.h"
#include "qdpxtext.h"
#include "qdpxworkfolder.h"
#include "recordconnection.h"
#include "sharedmodelaccess.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QTextCodec>
#include <QTextStream>
#include <QUuid>
#include <QtDebug>

#include <algorithm>

namespace {

const QString sourcesFolder = QStringLiteral("sources");

QString attribute(const char *name, const QString &escapedValue)
{
    return QStringLiteral(" %1=\"%2\"").arg(QLatin1String(name), escapedValue);
}

// A start or empty-element tag on its own line, as every tag line of the document ends.
QString tagLine(int level, const QString &tag)
{
    return QDPXExporter::indent(level) + tag + QStringLiteral(" \n");
}

bool copyInto(const QString &path, QSaveFile *out, QString *error)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = in.errorString();
        return false;
    }
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() || out->write(chunk) != chunk.size()) {
            *error = chunk.isEmpty() ? in.errorString() : out->errorString();
            out->cancelWriting();
            return false;
        }
    }
    return true;
}

// An empty element that points at another by its GUID.
QString referenceLine(int level, const char *name, const QString &targetGuid)
{
    return tagLine(level, QStringLiteral("<%1").arg(QLatin1String(name)) + attribute("targetGUID", targetGuid)
                                  + QStringLiteral("/>"));
}

// Nested codes are indented one level more each, up to a depth: indentation growing with
// the depth would make a deep tree's document grow with the square of its size.
int codeIndentLevel(int level)
{
    return qMin(level, 3 + 32);
}

QString endLine(int level, const char *name)
{
    return QDPXExporter::indent(level) + QStringLiteral("</%1>\n").arg(QLatin1String(name));
}

QString contentLine(int level, const char *name, const QString &escapedText)
{
    return QDPXExporter::indent(level) + QStringLiteral("<%1>%2</%1>\n").arg(QLatin1String(name), escapedText);
}

// A section element around its lines; nothing when it has none, since the format wants
// at least one child in each.
QString section(const char *name, const QString &children)
{
    if (children.isEmpty())
        return QString();
    return tagLine(1, QStringLiteral("<%1>").arg(QLatin1String(name))) + children + endLine(1, name);
}

QString guidText(const QUuid &uuid)
{
    return uuid.toString(QUuid::WithoutBraces);
}

template <class T>
QList<T> sortedById(QList<T> records)
{
    std::sort(records.begin(), records.end(), [](const T &a, const T &b) { return a.id() < b.id(); });
    return records;
}

} // namespace

QDPXExporter::QDPXExporter(BZXFile *store, QObject *parent) : QObject(parent), m_store(store) {}

QDPXExporter::~QDPXExporter()
{
    qDeleteAll(m_sourceTexts);
}

bool QDPXExporter::exportQDPX(BZXFile *store, const QString &outputFile)
{
    QString path = outputFile;
    if (!path.toLower().endsWith(QLatin1String(".qdpx")))
        path += QStringLiteral(".qdpx");
    QDPXExporter exporter(store);
    return exporter.exportToFile(path);
}

QString QDPXExporter::escapeText(const QString &text)
{
    return QdpxText::escapeXml(QdpxText::stripMarkupTags(text));
}

QString QDPXExporter::escapeAttribute(const QString &text)
{
    return QdpxText::escapeXml(QdpxText::stripMarkupTags(text), true);
}

QString QDPXExporter::newGuid()
{
    return guidText(QUuid::createUuid());
}

QString QDPXExporter::userGuid(const QString &name)
{
    auto it = m_userGuids.find(name);
    if (it == m_userGuids.end())
        it = m_userGuids.insert(name, newGuid());
    return it.value();
}

QString QDPXExporter::indent(int level)
{
    return QString(2 * level, QLatin1Char(' '));
}

bool QDPXExporter::exportToFile(const QString &path)
{
    if (!m_store || !m_store->isOpened()) {
        qWarning().noquote() << Q_FUNC_INFO << "no project is open";
        return false;
    }
    const QFileInfo target(path);
    if (target.isDir()) {
        qWarning().noquote() << path + QStringLiteral(" already exists and cannot be removed!");
        return false;
    }
    QdpxWorkFolder folder;
    if (!folder.isValid())
        return false;
    if (!DocxExport::exportDocxWithSeparateSources(m_store, QUrl::fromLocalFile(folder.filePath(sourcesFolder)), false,
                                                   true, false)) {
        qWarning().noquote() << Q_FUNC_INFO << "the sources could not be written as Word documents";
        return false;
    }
    if (!writeDocument(folder.filePath(QStringLiteral("project.qde"))))
        return false;

    // Written beside the target and moved over it at the end, so a failure keeps the old file.
    QTemporaryFile archive(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!archive.open()) {
        qWarning().noquote() << Q_FUNC_INFO << "cannot write beside" << path << archive.errorString();
        return false;
    }
    archive.close();
    QString error;
    if (!QdpxArchive::compressFolder(folder.path(), archive.fileName(), &error)) {
        qWarning().noquote() << Q_FUNC_INFO << "zip failed:" << error;
        return false;
    }
    // QSaveFile gives the archive the permissions a file made by the user gets (or those of
    // the file it replaces), where the temporary file is readable by its owner alone, and
    // still leaves the old target whole when the copy fails.
    QSaveFile saved(target.absoluteFilePath());
    if (!saved.open(QIODevice::WriteOnly) || !copyInto(archive.fileName(), &saved, &error) || !saved.commit()) {
        qWarning().noquote() << path + QStringLiteral(" already exists and cannot be removed!")
                             << (error.isEmpty() ? saved.errorString() : error);
        return false;
    }
    return true;
}

bool QDPXExporter::writeDocument(const QString &qdePath)
{
    QFile file(qdePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        qWarning().noquote() << Q_FUNC_INFO << "cannot write" << qdePath << file.errorString();
        return false;
    }
    m_userGuids.clear();
    m_noteGuids.clear();
    m_zelbiGuids.clear();
    // Read once: per source a lookup, not a query.
    m_memos = sortedById(Memo::findAll());
    m_highlights = highlightsBySource();
    // Notes before Sources: a source names the notes of its memos by their GUIDs.
    m_codeBook = buildCodeBook();
    m_cases = buildCases();
    m_notes = buildNotes();
    m_sets = buildSets();
    m_sources = buildSources();
    m_variables = buildVariables();
    const QString author = FileManipulationCommand::currentAuthor();
    const QString modifyingUser = userGuid(author);
    m_users = buildUsers();

    QString root = QStringLiteral("<Project");
    const auto rootAttribute = [&root](const char *name, const QString &value) {
        root += QLatin1Char('\n') + indent(1) + attribute(name, value).mid(1);
    };
    rootAttribute("xmlns", QStringLiteral("urn:QDA-XML:project:1.0"));
    rootAttribute("xmlns:xsi", QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));
    rootAttribute("xsi:schemaLocation", QStringLiteral("urn:QDA-XML:project:1.0 "
                                                       "http://schema.qdasoftware.org/versions/Project/v1.0/Project.xsd"));
    rootAttribute("name", escapeAttribute(QFileInfo(m_store->fileName()).fileName()));
    rootAttribute("origin", QStringLiteral("Velkaro 2.1 Windows"));
    rootAttribute("modifyingUserGUID", modifyingUser);
    const qlonglong modified = m_store->getLastModification();
    if (modified >= 0)
        rootAttribute("modifiedDateTime", QdpxText::utcDateTime(QDateTime::fromSecsSinceEpoch(modified, Qt::UTC)));
    root += QLatin1Char('>');

    QTextStream out(&file);
    out.setCodec("UTF-8");
    out << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") << root << QStringLiteral(" \n");
    for (const QString *part : {&m_users, &m_codeBook, &m_variables, &m_cases, &m_sources, &m_notes, &m_sets}) {
        if (!part->isEmpty())
            out << *part << QLatin1Char('\n');
    }
    out << QStringLiteral("</Project>\n");
    out.flush();
    if (out.status() != QTextStream::Ok || file.error() != QFileDevice::NoError || !file.flush()) {
        qWarning().noquote() << Q_FUNC_INFO << "writing" << qdePath << "failed:" << file.errorString();
        return false;
    }
    file.close();
    return file.error() == QFileDevice::NoError;
}

QHash<int, QList<QDPXExporter::Coding>> QDPXExporter::highlightsBySource()
{
    // Only the columns written: building full highlight records costs more than the export.
    QHash<int, QList<Coding>> codings;
    QSqlQuery query(RecordConnection::resolve(QSqlDatabase()));
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT highlightId, zelbiId, sourceId, questionId, start, length, author, timestamp"
                                   " FROM tbl_highlight ORDER BY highlightId"))) {
        qWarning().noquote() << Q_FUNC_INFO << query.lastError().text();
        return codings;
    }
    while (query.next()) {
        Coding coding{query.value(0).toInt(), query.value(1).toInt(), query.value(3).toInt(), query.value(4).toInt(),
                      query.value(5).toInt(), query.value(6).toString(), QDateTime()};
        if (!query.value(7).isNull())
            coding.timestamp = QDateTime::fromMSecsSinceEpoch(query.value(7).toLongLong() * 1000);
        codings[query.value(2).toInt()].append(coding);
    }
    return codings;
}

QString QDPXExporter::zelbiGuid(int zelbiId)
{
    // Each model lookup scans the list; a coding-heavy project asks for the same few often.
    auto it = m_zelbiGuids.find(zelbiId);
    if (it == m_zelbiGuids.end()) {
        const QUuid guid = m_store->zelbiModelAccess()->exchangeGuid(zelbiId);
        it = m_zelbiGuids.insert(zelbiId, guid.isNull() ? QString() : guidText(guid));
    }
    return it.value();
}

QString QDPXExporter::keyGuid(int keyId) const
{
    return guidText(m_store->sourceMetadataKeyModelAccess()->exchangeGuid(keyId));
}

QString QDPXExporter::sourceGuid(int sourceId) const
{
    return guidText(m_store->sourceGuid(sourceId));
}

const QdpxSourceText &QDPXExporter::sourceText(int sourceId)
{
    QdpxSourceText *&text = m_sourceTexts[sourceId];
    if (!text)
        text = new QdpxSourceText(m_store->answers(sourceId));
    return *text;
}

QString QDPXExporter::buildCodeBook()
{
    const QdpxCodeTree tree(m_store->zelbiModelAccess()->records());
    // Written with a stack of its own, not by recursion: the tree is as deep as the project
    // makes it. Each entry is a code whose start tag is written, with its next child.
    struct Open
    {
        int zelbiId;
        int level;
        QVector<int> children;
        int next;
    };
    QString codes;
    QVector<Open> open;
    const auto enter = [&](int zelbiId, int level) {
        const Zelbi zelbi = tree.zelbi(zelbiId);
        const QString title = zelbi.title().isEmpty() ? QStringLiteral("Untitled") : zelbi.title();
        const QString tag = QStringLiteral("<Code") + attribute("guid", zelbiGuid(zelbiId))
                            + attribute("name", escapeAttribute(title)) + attribute("isCodable", QStringLiteral("true"))
                            + attribute("color", zelbi.color().name(QColor::HexRgb).toLower());
        if (zelbi.description().isEmpty() && !tree.hasChildren(zelbiId)) {
            codes += tagLine(codeIndentLevel(level), tag + QStringLiteral("/>"));
            return;
        }
        codes += tagLine(codeIndentLevel(level), tag + QLatin1Char('>'));
        if (!zelbi.description().isEmpty())
            codes += contentLine(codeIndentLevel(level + 1), "Description", escapeText(zelbi.description()));
        open.append({zelbiId, level, tree.children(zelbiId), 0});
    };
    for (int zelbiId : tree.topLevel()) {
        enter(zelbiId, 3);
        while (!open.isEmpty()) {
            Open &top = open.last();
            if (top.next < top.children.size()) {
                const int child = top.children.at(top.next++);
                enter(child, top.level + 1);  // may grow the stack: top is not used after
                continue;
            }
            codes += endLine(codeIndentLevel(top.level), "Code");
            open.removeLast();
        }
    }
    if (codes.isEmpty())
        return QString();
    return section("CodeBook", tagLine(2, QStringLiteral("<Codes>")) + codes + endLine(2, "Codes"));
}

QString QDPXExporter::buildVariables()
{
    QString variables;
    for (const SourceMetadataKey &key : m_store->sourceMetadataKeyModelAccess()->records()) {
        variables += tagLine(2, QStringLiteral("<Variable") + attribute("guid", keyGuid(key.keyId()))
                                        + attribute("name", escapeAttribute(key.key()))
                                        + attribute("typeOfVariable", QStringLiteral("Text")) + QStringLiteral("/>"));
    }
    return section("Variables", variables);
}

QString QDPXExporter::buildCases()
{
    QHash<int, QString> valueTexts;
    for (const SourceMetadataValue &value : m_store->sourceMetadataValueModelAccess()->records())
        valueTexts.insert(value.valueId(), value.value().toString());
    // Per source, each key's values: a key may hold several values on one source.
    using ValueMap = QMap<int, QStringList>;
    QMap<int, ValueMap> valuesOfSource;
    for (const Source &source : m_store->sourceModelAccess()->records())
        valuesOfSource.insert(source.sourceId(), ValueMap());
    for (const SourceMetadata &link : m_store->sourceMetadataModelAccess()->records()) {
        auto source = valuesOfSource.find(link.sourceId());
        if (source != valuesOfSource.end() && valueTexts.contains(link.valueId()))
            (*source)[link.keyId()].append(valueTexts.value(link.valueId()));
    }
    QList<QPair<ValueMap, QList<int>>> cases;
    for (auto it = valuesOfSource.begin(); it != valuesOfSource.end(); ++it) {
        for (QStringList &values : *it) {
            values.sort();
            values.removeDuplicates();
        }
        auto match = std::find_if(cases.begin(), cases.end(), [&it](const auto &c) { return c.first == *it; });
        if (match == cases.end())
            cases.append({*it, {it.key()}});
        else
            match->second.append(it.key());
    }
    QString text;
    for (const auto &c : cases) {
        text += tagLine(2, QStringLiteral("<Case") + attribute("guid", newGuid()) + QLatin1Char('>'));
        for (auto key = c.first.begin(); key != c.first.end(); ++key) {
            for (const QString &value : key.value()) {
                text += tagLine(3, QStringLiteral("<VariableValue>"));
                text += referenceLine(4, "VariableRef", keyGuid(key.key()));
                text += contentLine(4, "TextValue", escapeText(value));
                text += endLine(3, "VariableValue");
            }
        }
        for (int sourceId : c.second)
            text += referenceLine(3, "SourceRef", sourceGuid(sourceId));
        text += endLine(2, "Case");
    }
    return section("Cases", text);
}

QString QDPXExporter::buildSources()
{
    QString text;
    for (const Source &source : sortedById(m_store->sourceModelAccess()->records()))
        text += buildTextSource(source.sourceId());
    return section("Sources", text);
}

QString QDPXExporter::buildTextSource(int sourceId)
{
    const Source source = recordByKey(m_store->sourceModelAccess(), sourceId);
    const QString guid = sourceGuid(sourceId);
    const QdpxSourceText &content = sourceText(sourceId);

    QString tag = QStringLiteral("<TextSource");
    const auto sourceAttribute = [&tag](const char *name, const QString &value) {
        tag += QLatin1Char('\n') + indent(3) + attribute(name, value).mid(1);
    };
    sourceAttribute("guid", guid);
    sourceAttribute("name", escapeAttribute(source.title()));
    sourceAttribute("modifyingUser", userGuid(source.author()));
    const QString modified = QdpxText::utcDateTime(source.timestamp());
    if (!modified.isEmpty())
        sourceAttribute("modifiedDateTime", modified);
    sourceAttribute("richTextPath", QStringLiteral("internal://%1.docx").arg(guid));
    QString text = tagLine(2, tag + QLatin1Char('>'));
    text += contentLine(3, "PlainTextContent", QdpxText::escapeXml(content.plainText()));

    for (const Coding &highlight : m_highlights.value(sourceId)) {
        const int start = content.joinedPosition(highlight.questionId, highlight.start);
        const int end = content.joinedPosition(highlight.questionId, highlight.start + highlight.length);
        const QString code = zelbiGuid(highlight.zelbiId);
        if (start < 0 || code.isEmpty()) {
            qDebug().noquote() << Q_FUNC_INFO << "highlight" << highlight.highlightId
                               << "has no answer to lie in or no zelbi; left out";
            continue;
        }
        QString selection = QStringLiteral("<PlainTextSelection") + attribute("guid", newGuid())
                            + attribute("modifyingUser", userGuid(highlight.author));
        const QString time = QdpxText::utcDateTime(highlight.timestamp);
        if (!time.isEmpty())
            selection += attribute("modifiedDateTime", time);
        selection += attribute("startPosition", QString::number(start))
                     + attribute("endPosition", QString::number(end));
        text += tagLine(3, selection + QLatin1Char('>'));
        text += tagLine(4, QStringLiteral("<Coding") + attribute("guid", newGuid()) + QLatin1Char('>'));
        text += referenceLine(5, "CodeRef", code);
        text += endLine(4, "Coding");
        text += endLine(3, "PlainTextSelection");
    }
    for (const QString &noteGuid : m_noteGuids.value(sourceId))
        text += referenceLine(3, "NoteRef", noteGuid);
    text += endLine(2, "TextSource");
    return text;
}

QString QDPXExporter::buildNotes()
{
    QString text;
    for (const Memo &memo : m_memos) {
        const QString guid = newGuid();
        m_noteGuids[memo.sourceId()].append(guid);
        QString note = QStringLiteral("<Note") + attribute("guid", guid)
                       + attribute("modifyingUser", userGuid(memo.author()));
        const QString time = QdpxText::utcDateTime(memo.timestamp());
        if (!time.isEmpty())
            note += attribute("modifiedDateTime", time);
        text += tagLine(2, note + QLatin1Char('>'));
        text += contentLine(3, "PlainTextContent", escapeText(memo.content()));
        // A memo on a question its source has no answer to keeps its own positions.
        const QdpxSourceText &content = sourceText(memo.sourceId());
        int start = content.joinedPosition(memo.questionId(), memo.start());
        int end = content.joinedPosition(memo.questionId(), memo.start() + memo.length());
        if (start < 0) {
            start = qMax(0, memo.start());
            end = qMax(start, memo.start() + memo.length());
        }
        text += tagLine(3, QStringLiteral("<PlainTextSelection") + attribute("guid", newGuid())
                                   + attribute("startPosition", QString::number(start))
                                   + attribute("endPosition", QString::number(end)) + QStringLiteral("/>"));
        text += endLine(2, "Note");
    }
    return section("Notes", text);
}

QString QDPXExporter::buildSets()
{
    QString text;
    for (const Group &group : m_store->groupModelAccess()->records()) {
        text += tagLine(2, QStringLiteral("<Set") + attribute("guid", newGuid())
                                   + attribute("name", QString::number(group.groupId())) + QLatin1Char('>'));
        text += contentLine(3, "Description", escapeText(group.title()));
        for (const ZelbiGroup &link : m_store->zelbiGroupModelAccess()->linksOfGroup(group.groupId())) {
            const QString code = zelbiGuid(link.zelbiId());
            if (!code.isEmpty())
                text += referenceLine(3, "MemberCode", code);
        }
        text += endLine(2, "Set");
    }
    return section("Sets", text);
}

QString QDPXExporter::buildUsers()
{
    QString text;
    for (auto it = m_userGuids.begin(); it != m_userGuids.end(); ++it)
        text += tagLine(2, QStringLiteral("<User") + attribute("guid", it.value())
                                   + attribute("name", escapeAttribute(it.key())) + QStringLiteral("/>"));
    return section("Users", text);
}
