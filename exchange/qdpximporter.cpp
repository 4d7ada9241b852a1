#include "qdpximporter.h"

#include "bzxfile.h"
#include "idmanager.h"
#include "pdftextextractor.h"
#include "progressoutput.h"
#include "qdpxarchive.h"
#include "qdpxplaintext.h"
#include "qdpxtext.h"
#include "qdpxworkfolder.h"
#include "recordconnection.h"
#include "sourceimporter.h"
#include "sharedmodelaccess.h"

#include <QBuffer>
#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QUuid>
#include <QtDebug>

#include <exception>
#include <new>


namespace {

int canvasCoordinate(int extent)
{
    // Too small a canvas leaves no room to spread the zelbis over.
    return extent > 50 ? int(QRandomGenerator::global()->bounded(quint32(extent - 50))) : 0;
}

// An attribute of the archive as the log shows it: an archive may hold one of any length.
QString shown(const QString &value)
{
    return value.size() > 200 ? value.left(200) + QStringLiteral("... (%1 characters)").arg(value.size()) : value;
}

// A message for the user, in the importer's translation context.
QString message(const char *text)
{
    return QCoreApplication::translate("QDPXImporter", text);
}

} // namespace

QDPXImporter::QDPXImporter(BZXFile *store, const QString &author, int canvasWidth, int canvasHeight, QObject *parent)
    : QObject(parent), m_store(store), m_author(author), m_canvasWidth(canvasWidth), m_canvasHeight(canvasHeight)
{
}

QDPXImporter::~QDPXImporter() = default;

bool QDPXImporter::importQDPX(BZXFile *store, const QString &inputFile, const QString &author, int canvasWidth,
                              int canvasHeight)
{
    return importQDPX(store, inputFile, author, canvasWidth, canvasHeight, nullptr);
}

bool QDPXImporter::importQDPX(BZXFile *store, const QString &inputFile, const QString &author, int canvasWidth,
                              int canvasHeight, QString *report)
{
    QDPXImporter importer(store, author, canvasWidth, canvasHeight);
    bool imported = false;
    QString said;
    // Nothing may escape into the user interface's call: the write is one transaction,
    // rolled back as the failure unwinds it.
    try {
        imported = importer.importFromFile(inputFile);
        said = importer.report();
    } catch (const std::bad_alloc &) {
        said = message("Importing the archive needed more memory than there is. Nothing was imported.");
    } catch (const std::exception &e) {
        said = message("The archive could not be imported: %1. Nothing was imported.").arg(shown(QString::fromLocal8Bit(e.what())));
    } catch (...) {
        said = message("The archive could not be imported. Nothing was imported.");
    }
    if (!imported && said != importer.report())
        qWarning().noquote() << "QDPX import:" << said;
    if (report)
        *report = said;
    return imported;
}

bool QDPXImporter::fail(const QString &reason)
{
    m_report = reason;
    m_refused = true;
    qWarning().noquote() << "QDPX import:" << reason;
    return false;
}

int QDPXImporter::idForGuid(const QString &guid, Kind kind)
{
    const QString key = QdpxText::guidKey(guid);
    QHash<QString, int> &known = m_guids[size_t(kind)];
    const auto found = known.constFind(key);
    if (found != known.constEnd())
        return found.value();
    if (QUuid(QLatin1Char('{') + key + QLatin1Char('}')).isNull())
        qDebug().noquote() << Q_FUNC_INFO << "identifier is no GUID, kept as it is:" << shown(guid);
    const int id = known.size() + 1;
    known.insert(key, id);
    return id;
}

bool QDPXImporter::importFromFile(const QString &path)
{
    printProgress(path);
    m_report.clear();
    m_refused = false;
    if (!m_store || !m_store->isOpened())
        return fail(message("No project is open."));
    if (refuseNonEmptyProject())
        return fail(message("An archive is imported only into a new, empty project."));
    // Whatever the outcome, no file of the archive stays on disk, nor the archive open.
    const auto finish = qScopeGuard([this] {
        m_workFolder.reset();
        m_archive.close();
    });
    QString error;
    if (!m_archive.open(path, &error))
        return failUnpacking(error);
    QByteArray document;
    if (!m_archive.contains(QStringLiteral("project.qde")))
        return fail(message("The archive holds no readable project.qde. Nothing was imported."));
    // Every file of the archive is text the project would hold: none may be larger than a
    // text file the program imports, but the project document, which holds the texts of
    // all sources and notes besides the rest, may be some times that.
    if (!m_archive.read(QStringLiteral("project.qde"), maximumDocumentSize, &document, &error))
        return failUnpacking(error);
    // One importer may read several archives; nothing of an earlier one carries over.
    m_guids = {};
    m_leftOutCounts = {};
    m_textTaken = 0;
    m_fileTexts.clear();
    m_pdfs = std::make_unique<PdfConversions>();
    m_namedFiles.clear();
    m_leftOutSourceIds.clear();
    m_unnamedMissing = 0;
    m_unnamedPdfs = 0;
    m_pairIndexes.clear();
    m_metadataLinks.clear();
    m_codeIds.clear();
    m_sourceIds.clear();
    m_records = QdpxImportRecords();
    m_x = 0;
    m_y = 50;
    m_records.author = m_author;
    m_records.questionId = projectQuestionId(&m_records.createQuestion);
    if (!readDocument(document))
        return false;
    document.clear();
    if (m_unnamedMissing > 0)
        m_records.leftOut.append(message("further sources and their codings whose texts are not in the archive: %1")
                                         .arg(m_unnamedMissing));
    if (m_unnamedPdfs > 0)
        m_records.leftOut.append(message("further sources and their codings whose PDF files gave no text: %1")
                                         .arg(m_unnamedPdfs));
    // The cases of a source left out go with it; the source's own line tells of them.
    m_records.metadataLinks.erase(std::remove_if(m_records.metadataLinks.begin(), m_records.metadataLinks.end(),
                                                 [this](const QPair<int, int> &link) {
                                                     return m_leftOutSourceIds.contains(link.first);
                                                 }),
                                  m_records.metadataLinks.end());
    m_records.dropDanglingReferences();
    const QPair<int, const char *> counts[] = {
            {m_leftOutCounts.codeNotes, QT_TRANSLATE_NOOP("QDPXImporter", "notes kept without the code they were on: %1")},
            {m_leftOutCounts.sourceCodings, QT_TRANSLATE_NOOP("QDPXImporter", "codings of whole sources: %1")},
            {m_leftOutCounts.noteCodings, QT_TRANSLATE_NOOP("QDPXImporter", "codings of notes: %1")},
            {m_leftOutCounts.sourceValues, QT_TRANSLATE_NOOP("QDPXImporter", "variable values given on sources: %1")},
            {m_leftOutCounts.pdfSelections, QT_TRANSLATE_NOOP("QDPXImporter", "selections of PDF areas: %1")},
            {m_leftOutCounts.setMembers, QT_TRANSLATE_NOOP("QDPXImporter", "sources and notes as set members: %1")}};
    for (const auto &count : counts) {
        if (count.first > 0)
            m_records.leftOut.append(message(count.second).arg(count.first));
    }
    // Files nothing names are never read: an archive may carry anything besides its project.
    int unnamed = 0;
    for (const QString &file : m_archive.files())
        unnamed += file != QLatin1String("project.qde") && !m_namedFiles.contains(file) ? 1 : 0;
    if (unnamed > 0)
        m_records.leftOut.append(message("files of the archive that project.qde does not name: %1").arg(unnamed));
    if (!m_records.write(m_store))
        return fail(message("The project could not be written; nothing of the archive was kept."));
    if (!m_records.leftOut.isEmpty()) {
        m_report = message("The archive was imported without these parts:") + QStringLiteral("\n- ")
                   + m_records.leftOut.join(QStringLiteral("\n- "));
        qWarning().noquote() << "QDPX import:" << m_report;
    }
    return true;
}

bool QDPXImporter::refuseNonEmptyProject() const
{
    QSqlQuery query(RecordConnection::resolve(QSqlDatabase()));
    for (const char *table : {"tbl_source", "tbl_zelbi", "tbl_source_metadata_key", "tbl_level", "tbl_memo"}) {
        if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))) || !query.next()
            || query.value(0).toInt() != 0) {
            qWarning().noquote() << Q_FUNC_INFO
                                 << "the project is not empty; an archive is imported only into a new project";
            return true;
        }
    }
    return false;
}

int QDPXImporter::projectQuestionId(bool *create) const
{
    QSqlQuery query(RecordConnection::resolve(QSqlDatabase()));
    *create = !query.exec(QStringLiteral(
                      "SELECT questionId FROM tbl_question ORDER BY questionOrder, questionId LIMIT 1"))
              || !query.next();
    return *create ? IdManager::instance().nextQuestionId() : query.value(0).toInt();
}

bool QDPXImporter::failUnpacking(const QString &reason)
{
    return fail(message("The archive could not be unpacked: %1. Nothing was imported.").arg(reason));
}

bool QDPXImporter::readDocument(const QByteArray &document)
{
    // A device, not added data: the reader then knows where the document ends.
    QBuffer buffer;
    buffer.setData(document);
    buffer.open(QIODevice::ReadOnly);
    m_reader.setDevice(&buffer);
    const bool read = readProject();
    // The reader must not keep the buffer, which goes with this scope.
    m_reader.clear();
    return read;
}

bool QDPXImporter::readProject()
{
    while (!m_reader.atEnd() && m_reader.readNext() != QXmlStreamReader::StartElement) {
        if (m_reader.tokenType() == QXmlStreamReader::DTD)
            return fail(message("The archive's project.qde declares a document type, which is refused. Nothing was "
                                "imported."));
    }
    if (m_reader.hasError() || m_reader.tokenType() != QXmlStreamReader::StartElement
        || m_reader.name() != QLatin1String("Project"))
        return fail(message("The archive's project.qde is no REFI-QDA project. Nothing was imported."));
    struct Section
    {
        bool (QDPXImporter::*read)();
        const char *label;  // of the debug lines around it
    };
    const QHash<QString, Section> sections{
        {QStringLiteral("Users"), {&QDPXImporter::processUsers, nullptr}},
        {QStringLiteral("CodeBook"), {&QDPXImporter::processCodeBook, "codes"}},
        {QStringLiteral("Variables"), {&QDPXImporter::processVariables, "variables"}},
        {QStringLiteral("Cases"), {&QDPXImporter::processCases, "cases"}},
        {QStringLiteral("Sources"), {&QDPXImporter::processSources, "sources"}},
        {QStringLiteral("Notes"), {&QDPXImporter::processNotes, "notes"}},
        {QStringLiteral("Sets"), {&QDPXImporter::processSets, "sets"}},
        {QStringLiteral("Links"), {&QDPXImporter::processLinks, nullptr}},
        {QStringLiteral("Graphs"), {&QDPXImporter::processGraphs, nullptr}},
    };
    while (m_reader.readNextStartElement()) {
        const Section section = sections.value(m_reader.name().toString(), Section{nullptr, nullptr});
        if (section.label)
            qDebug().noquote() << "process" << section.label;
        if (!(section.read ? (this->*section.read)() : skip()))
            break;
        if (section.label)
            qDebug().noquote() << "process" << section.label << "end";
    }
    if (m_refused)
        return false;
    // Anything after the root element, or an error anywhere, fails the whole document.
    while (!m_reader.hasError() && !m_reader.atEnd())
        m_reader.readNext();
    if (m_reader.error() != QXmlStreamReader::NoError) {
        qWarning().noquote() << Q_FUNC_INFO << m_reader.error() << "ERROR IN XML PARSING";
        return fail(message("The archive's project.qde is damaged at line %1: %2. Nothing was imported.")
                            .arg(m_reader.lineNumber())
                            .arg(m_reader.errorString()));
    }
    return true;
}

bool QDPXImporter::countLeftOut(const char *element, const char *what)
{
    int count = 0;
    const bool read = readChildren([&](const QString &name) {
        if (name == QLatin1String(element))
            ++count;
        return skip();
    });
    if (count > 0)
        m_records.leftOut.append(message(what).arg(count));
    return read;
}

bool QDPXImporter::processLinks()
{
    return countLeftOut("link", QT_TRANSLATE_NOOP("QDPXImporter", "links between items: %1"));
}

bool QDPXImporter::processGraphs()
{
    return countLeftOut("graph", QT_TRANSLATE_NOOP("QDPXImporter", "graphs: %1"));
}

bool QDPXImporter::readChildren(const std::function<bool(const QString &)> &handle)
{
    while (m_reader.readNextStartElement()) {
        noteNamedFiles();
        if (!handle(m_reader.name().toString().toLower()))
            return false;
    }
    return !m_reader.hasError();
}

bool QDPXImporter::readText(QString *text)
{
    const qint64 line = m_reader.lineNumber();
    *text = m_reader.readElementText(QXmlStreamReader::IncludeChildElements);
    if (m_reader.hasError())
        return false;
    if (text->size() <= SourceImporter::maximumTextFileSize)
        return true;
    text->clear();
    return fail(message("The text at line %1 of the archive's project.qde is larger than %2 MiB. Nothing was imported.")
                        .arg(line)
                        .arg(SourceImporter::maximumTextFileSize / (1024 * 1024)));
}

bool QDPXImporter::skip()
{
    m_reader.skipCurrentElement();
    return !m_reader.hasError();
}

QString QDPXImporter::attribute(const char *name) const
{
    return m_reader.attributes().value(QLatin1String(name)).toString();
}

QString QDPXImporter::userName(const QString &guid) const
{
    return m_records.users.value(QdpxText::guidKey(guid));
}

QDateTime QDPXImporter::timeAttribute(const char *name) const
{
    const QDateTime time = QDateTime::fromString(attribute(name), Qt::ISODate);
    return time.isValid() ? time : QDateTime::currentDateTime();
}

bool QDPXImporter::firstDefinition(QSet<int> &defined, int id, const char *what) const
{
    if (!defined.contains(id)) {
        defined.insert(id);
        return true;
    }
    qWarning().noquote() << Q_FUNC_INFO << what << "defined again; the first definition is kept, line"
                         << m_reader.lineNumber();
    return false;
}

QString QDPXImporter::internalFile(const QString &path) const
{
    const QString entry = m_archive.internalEntry(path);
    if (entry.isEmpty())
        qWarning().noquote() << Q_FUNC_INFO << "path skipped, it names no file of the archive's sources:" << shown(path);
    return entry;
}

void QDPXImporter::noteNamedFiles()
{
    for (const char *name : {"plainTextPath", "richTextPath", "path"}) {
        const QString entry = m_archive.internalEntry(attribute(name));
        if (!entry.isEmpty())
            m_namedFiles.insert(entry);
    }
}

bool QDPXImporter::skipNotingFiles()
{
    noteNamedFiles();
    for (int depth = 1; depth > 0 && !m_reader.atEnd();) {
        const QXmlStreamReader::TokenType token = m_reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            noteNamedFiles();
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    return !m_reader.hasError();
}

void QDPXImporter::leaveOutSource(const Source &source, const QString &path, const QString &pdfRefusal)
{
    m_leftOutSourceIds.insert(source.sourceId());
    const QString line = pdfRefusal.isEmpty()
            ? message("source \"%1\" and its codings: its text \"%2\" is not in the archive")
                      .arg(shown(source.title()), shown(path))
            : message("source \"%1\" and its codings: its PDF file \"%2\" %3")
                      .arg(shown(source.title()), shown(path), pdfRefusal);
    // The report is shown in a message box: past a screenful the rest are counted.
    if (m_leftOutSourceIds.size() <= maximumSourcesNamed) {
        m_records.leftOut.append(line);
        return;
    }
    qWarning().noquote() << "QDPX import:" << line;
    ++(pdfRefusal.isEmpty() ? m_unnamedMissing : m_unnamedPdfs);
}

bool QDPXImporter::processUsers()
{
    return readChildren([this](const QString &name) {
        if (name == QLatin1String("user"))
            m_records.users.insert(QdpxText::guidKey(attribute("guid")), attribute("name"));
        return skip();
    });
}

bool QDPXImporter::processCodeBook()
{
    // The tree is walked with a stack of its own rather than by recursion: an archive's
    // nesting depth must not become the call stack's. Each entry is an element entered
    // below the CodeBook: a Codes grouping (zelbi id 0) or a code.
    struct Open
    {
        int zelbiId;
        int index;  // of its record, -1 for a code defined before
        QString description;
    };
    QVector<Open> open;
    for (;;) {
        if (!m_reader.readNextStartElement()) {
            if (m_reader.hasError())
                return false;
            // The end of the element entered last, or of the CodeBook itself.
            if (open.isEmpty())
                return true;
            const Open closed = open.takeLast();
            if (closed.index >= 0)
                m_records.zelbis[closed.index].setDescription(closed.description);
            continue;
        }
        const QString name = m_reader.name().toString().toLower();
        const int parentId = open.isEmpty() ? 0 : open.last().zelbiId;
        if (parentId > 0 && name == QLatin1String("description")) {
            if (!readText(&open.last().description))
                return false;
        } else if (parentId == 0 && name == QLatin1String("codes")) {
            open.append({0, -1, QString()});
        } else if (parentId > 0 && name == QLatin1String("noteref")) {
            // The project keeps no notes on codes: the note stands on its own.
            ++m_leftOutCounts.codeNotes;
            if (!skip())
                return false;
        } else if (name == QLatin1String("code")) {
            int index = -1;
            const int id = startCode(parentId > 0 ? parentId : -1, &index);
            open.append({id, index, QString()});
        } else if (!skip()) {
            return false;
        }
    }
}

int QDPXImporter::startCode(int parentId, int *index)
{
    const int id = idForGuid(attribute("guid"), Kind::Codes);
    const QString colorName = attribute("color");
    const QColor color = colorName.isEmpty() || !QColor::isValidColor(colorName) ? QColor(QStringLiteral("#ffff00"))
                                                                                : QColor(colorName);
    // A nested code takes the position of the top-level code it is in.
    if (parentId == -1) {
        m_x = canvasCoordinate(m_canvasWidth);
        m_y = canvasCoordinate(m_canvasHeight);
    }
    // A code defined again (even inside itself) adds its children to the first definition.
    *index = firstDefinition(m_codeIds, id, "code") ? m_records.zelbis.size() : -1;
    if (*index >= 0)
        m_records.zelbis.append(Zelbi(id, parentId, color, attribute("name"), QString(), QDateTime::currentDateTime(),
                                      m_author, m_x, m_y));
    return id;
}

bool QDPXImporter::processVariables()
{
    return readChildren([this](const QString &name) {
        if (name == QLatin1String("variable")) {
            SourceMetadataKey key;
            key.setKeyId(idForGuid(attribute("guid"), Kind::Variables));
            key.setKey(attribute("name"));
            m_records.keys.append(SourceMetadataKey(key));
        }
        return skip();
    });
}

bool QDPXImporter::processVariableValue(QList<int> *pairIndexes)
{
    int keyId = -1;
    QString value;
    bool hasValue = false;
    const bool read = readChildren([&](const QString &name) {
        if (name == QLatin1String("variableref")) {
            keyId = idForGuid(attribute("targetGUID"), Kind::Variables);
            return skip();
        }
        if (name.contains(QLatin1String("value"))) {
            hasValue = true;
            return readText(&value);
        }
        return skip();
    });
    if (read && keyId > 0 && hasValue) {
        const QPair<int, QString> pair(keyId, value);
        const auto found = m_pairIndexes.constFind(pair);
        const int index = found != m_pairIndexes.constEnd() ? found.value() : m_records.pairs.size();
        if (index == m_records.pairs.size()) {
            m_pairIndexes.insert(pair, index);
            m_records.pairs.append(pair);
        }
        pairIndexes->append(index);
    }
    return read;
}

bool QDPXImporter::processCases()
{
    return readChildren([this](const QString &name) {
        if (name != QLatin1String("case"))
            return skip();
        QList<int> pairIndexes;
        QList<int> sourceIds;
        const bool read = readChildren([&](const QString &child) {
            if (child == QLatin1String("variablevalue"))
                return processVariableValue(&pairIndexes);
            if (child == QLatin1String("sourceref"))
                sourceIds.append(idForGuid(attribute("targetGUID"), Kind::Sources));
            return skip();
        });
        for (int sourceId : sourceIds) {
            for (int index : pairIndexes) {
                const QPair<int, int> link(sourceId, index);
                if (!m_metadataLinks.contains(link)) {
                    m_metadataLinks.insert(link);
                    m_records.metadataLinks.append(link);
                }
            }
        }
        return read;
    });
}

bool QDPXImporter::processSources()
{
    int others = 0;
    const bool read = readChildren([&](const QString &name) {
        if (name == QLatin1String("textsource"))
            return processTextSource();
        if (name == QLatin1String("pdfsource"))
            return processPdfSource();
        if (!name.endsWith(QLatin1String("source")))
            return skip();
        // Its files are named, though the project takes none of them.
        ++others;
        return skipNotingFiles();
    });
    if (others > 0)
        m_records.leftOut.append(message("picture, audio or video sources: %1").arg(others));
    return read;
}

Source QDPXImporter::sourceFromAttributes()
{
    Source source;
    source.setSourceId(idForGuid(attribute("guid"), Kind::Sources));
    source.setTitle(attribute("name"));
    source.setAuthor(userName(attribute("modifyingUser")));
    source.setTimestamp(timeAttribute("modifiedDateTime"));
    return Source(source);
}

bool QDPXImporter::processTextSource()
{
    const Source source = sourceFromAttributes();
    if (!firstDefinition(m_sourceIds, source.sourceId(), "source"))
        return skip();
    const QString plainTextPath = attribute("plainTextPath");
    QString file;
    if (!plainTextPath.isEmpty()) {
        printProgress(shown(plainTextPath));
        file = internalFile(plainTextPath);
    }
    QString content;
    bool hasContent = false;
    QList<Selection> selections;
    if (!processSourceChildren(source.sourceId(), &content, &hasContent, &selections))
        return false;
    // The file, when the archive has it, is the text the positions count in; else the content.
    if (file.isEmpty() && !plainTextPath.isEmpty() && !hasContent) {
        leaveOutSource(source, plainTextPath);
        return true;
    }
    QdpxPlainText text(content);
    if ((!file.isEmpty() && !fileText(file, &text)) || !withinShownLimit(source, text))
        return false;
    addSource(source, text, selections);
    return true;
}

bool QDPXImporter::processPdfSource()
{
    const Source source = sourceFromAttributes();
    if (!firstDefinition(m_sourceIds, source.sourceId(), "source"))
        return skip();
    const QString path = attribute("path");
    const QString file = internalFile(path);
    QList<Selection> selections;
    if (!processSourceChildren(source.sourceId(), nullptr, nullptr, &selections))
        return false;
    if (file.isEmpty()) {
        leaveOutSource(source, path);
        return true;
    }
    QString text;
    QString refusal;
    if (!pdfText(file, &text, &refusal))
        return false;
    // Never an empty source in silence: the report says which PDF gave no text, and why.
    if (!refusal.isEmpty()) {
        leaveOutSource(source, path, refusal);
        return true;
    }
    const QdpxPlainText plainText(text);
    if (!takeText(text.size()) || !withinShownLimit(source, plainText))
        return false;
    addSource(source, plainText, selections);
    return true;
}

bool QDPXImporter::withinShownLimit(const Source &source, const QdpxPlainText &text)
{
    const int shown = text.text().size();
    if (shown <= QuestionAnswer::maximumShownLength)
        return true;
    const QLocale locale;
    return fail(message("The source \"%1\" of the archive has %2 characters of text, more than the %3 characters a "
                        "source's text can have. Nothing was imported.")
                        .arg(source.title(), locale.toString(shown),
                             locale.toString(QuestionAnswer::maximumShownLength)));
}

bool QDPXImporter::takeText(qint64 size)
{
    m_textTaken += size;
    if (m_textTaken <= maximumDocumentSize)
        return true;
    return fail(message("The texts of the archive's sources and notes together are larger than %1 MiB. Nothing was "
                        "imported.")
                        .arg(maximumDocumentSize / (1024 * 1024)));
}

bool QDPXImporter::fileText(const QString &entry, QdpxPlainText *text)
{
    auto cached = m_fileTexts.constFind(entry);
    if (cached == m_fileTexts.constEnd()) {
        QByteArray bytes;
        QString error;
        if (!m_archive.read(entry, SourceImporter::maximumTextFileSize, &bytes, &error))
            return failUnpacking(error);
        cached = m_fileTexts.insert(entry, QdpxPlainText::fromUtf8File(bytes));
    }
    // Counted at every use: a file named by many sources must not go into the project
    // again and again without bound.
    if (!takeText(cached.value().text().size()))
        return false;
    *text = cached.value();
    return true;
}

bool QDPXImporter::pdfText(const QString &entry, QString *text, QString *refusal)
{
    // Converted or refused before, or refused now for the import's time used up: no need
    // to unpack it.
    if (m_pdfs->contains(entry) || m_pdfs->timeUsedUp()) {
        const PdfConversions::Result result = m_pdfs->convert(entry, QString());
        *text = result.text;
        *refusal = result.refusal;
        return true;
    }
    QByteArray bytes;
    QString error;
    if (!m_archive.read(entry, SourceImporter::maximumTextFileSize, &bytes, &error))
        return failUnpacking(error);
    if (!m_workFolder)
        m_workFolder = std::make_unique<QdpxWorkFolder>();
    if (!m_workFolder->isValid())
        return fail(message("No temporary folder could be made for the archive."));
    // The converter reads a file; it stays only as long as the converter needs it.
    const QString pdf = m_workFolder->filePath(QStringLiteral("source.pdf"));
    QFile file(pdf);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    file.close();
    PdfConversions::Result result;
    if (written)
        result = m_pdfs->convert(entry, pdf);
    QFile::remove(pdf);
    if (!written)
        return fail(message("The PDF file \"%1\" of the archive could not be written to the temporary folder. Nothing "
                            "was imported.")
                            .arg(entry));
    *text = result.text;
    *refusal = result.refusal;
    return true;
}

bool QDPXImporter::processSourceChildren(int sourceId, QString *content, bool *hasContent, QList<Selection> *selections)
{
    return readChildren([&](const QString &name) {
        if (content && name == QLatin1String("plaintextcontent")) {
            *hasContent = true;
            return readText(content) && takeText(content->size());
        }
        if (name == QLatin1String("plaintextselection")) {
            Selection selection;
            if (!processSelection(&selection))
                return false;
            for (const QString &note : qAsConst(selection.noteGuids))
                m_records.referNote(note, {sourceId, true, selection.start, selection.end});
            selections->append(selection);
            return true;
        }
        if (name == QLatin1String("noteref"))
            m_records.referNote(attribute("targetGUID"), {sourceId, false, 0, 0});
        if (name == QLatin1String("variablevalue"))
            ++m_leftOutCounts.sourceValues;
        else if (name == QLatin1String("pdfselection"))
            ++m_leftOutCounts.pdfSelections;
        if (name == QLatin1String("coding")) {
            // A coding of the whole source has no span to become a highlight; a note on it
            // is a note on the source.
            ++m_leftOutCounts.sourceCodings;
            return readChildren([&](const QString &child) {
                if (child == QLatin1String("noteref"))
                    m_records.referNote(attribute("targetGUID"), {sourceId, false, 0, 0});
                return skip();
            });
        }
        return skip();
    });
}

bool QDPXImporter::processSelection(Selection *selection)
{
    selection->author = userName(attribute("modifyingUser"));
    selection->timestamp = timeAttribute("modifiedDateTime");
    selection->start = attribute("startPosition").toInt();
    selection->end = attribute("endPosition").toInt();
    // A note on the selection, or on one of its codings, is a note on the selected span.
    return readChildren([&](const QString &name) {
        if (name == QLatin1String("coding")) {
            return readChildren([&](const QString &child) {
                if (child == QLatin1String("coderef"))
                    selection->zelbiIds.append(idForGuid(attribute("targetGUID"), Kind::Codes));
                else if (child == QLatin1String("noteref"))
                    selection->noteGuids.append(attribute("targetGUID"));
                return skip();
            });
        }
        if (name == QLatin1String("noteref"))
            selection->noteGuids.append(attribute("targetGUID"));
        return skip();
    });
}

void QDPXImporter::addSource(const Source &source, const QdpxPlainText &text, const QList<Selection> &selections)
{
    const int sourceId = source.sourceId();
    m_records.sources.append(source);
    QuestionAnswer answer;
    answer.setAnswerId(IdManager::instance().nextAnswerId());
    answer.setQuestionId(m_records.questionId);
    answer.setSourceId(sourceId);
    answer.setAuthor(source.author());
    answer.setAnswer(QuestionAnswer::storedPlainText(text.text()));
    answer.setTimestamp(QDateTime::currentDateTime());
    m_records.answers.append(QuestionAnswer(answer));
    for (const Selection &selection : selections) {
        const int start = text.storedPosition(selection.start);
        const int end = text.storedPosition(selection.end);
        if (end <= start) {
            qDebug().noquote() << Q_FUNC_INFO << "empty or reversed selection skipped:" << selection.start
                               << selection.end;
            continue;
        }
        for (int zelbiId : selection.zelbiIds) {
            Highlight highlight;
            highlight.setHighlightId(IdManager::instance().nextHighlightId());
            highlight.setZelbiId(zelbiId);
            highlight.setSourceId(sourceId);
            highlight.setQuestionId(m_records.questionId);
            highlight.setStart(start);
            highlight.setLength(end - start);
            highlight.setAuthor(selection.author);
            highlight.setTimestamp(selection.timestamp);
            m_records.highlights.append(Highlight(highlight));
        }
    }
    m_records.sourceTexts.insert(sourceId, text);
}

bool QDPXImporter::processNotes()
{
    return readChildren([this](const QString &name) {
        if (name != QLatin1String("note"))
            return skip();
        QdpxImportRecords::Note note;
        note.key = QdpxText::guidKey(attribute("guid"));
        note.memoId = idForGuid(attribute("guid"), Kind::Notes);
        note.author = userName(attribute("modifyingUser"));
        note.timestamp = timeAttribute("modifiedDateTime");
        const QString plainTextPath = attribute("plainTextPath");
        const QString file = plainTextPath.isEmpty() ? QString() : internalFile(plainTextPath);
        if (!file.isEmpty()) {
            QdpxPlainText text;
            if (!fileText(file, &text))
                return false;
            note.content = text.text();
        }
        const bool read = readChildren([&](const QString &child) {
            if (child == QLatin1String("plaintextcontent")) {
                QString content;
                const bool read = readText(&content) && takeText(content.size());
                note.content = QdpxPlainText(content).text();
                return read;
            }
            if (child == QLatin1String("plaintextselection")) {
                if (note.author.isEmpty())
                    note.author = userName(attribute("modifyingUser"));
                note.hasSelection = true;
                note.start = attribute("startPosition").toInt();
                note.end = attribute("endPosition").toInt();
                return readChildren([&](const QString &inner) {
                    if (inner == QLatin1String("coding"))
                        ++m_leftOutCounts.noteCodings;
                    return skip();
                });
            }
            return skip();
        });
        m_records.notes.append(note);
        return read;
    });
}

bool QDPXImporter::processSets()
{
    return readChildren([this](const QString &name) {
        if (name != QLatin1String("set"))
            return skip();
        Group group;
        group.setGroupId(m_records.groups.size() + 1);
        const QString setName = attribute("name");
        group.setTitle(setName.isEmpty() ? QStringLiteral("no description") : setName);
        const bool read = readChildren([&](const QString &child) {
            if (child == QLatin1String("description")) {
                QString title;
                const bool read = readText(&title);
                group.setTitle(title);
                return read;
            }
            if (child == QLatin1String("membercode"))
                m_records.groupLinks.append({group.groupId(), idForGuid(attribute("targetGUID"), Kind::Codes)});
            else if (child == QLatin1String("membersource") || child == QLatin1String("membernote"))
                ++m_leftOutCounts.setMembers;
            return skip();
        });
        m_records.groups.append(Group(group));
        return read;
    });
}

