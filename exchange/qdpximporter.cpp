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
#include "sharedmodelaccess.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QUuid>
#include <QtDebug>


namespace {

const QString internalScheme = QStringLiteral("internal://");

int canvasCoordinate(int extent)
{
    // Too small a canvas leaves no room to spread the zelbis over.
    return extent > 50 ? int(QRandomGenerator::global()->bounded(quint32(extent - 50))) : 0;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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
    QDPXImporter importer(store, author, canvasWidth, canvasHeight);
    return importer.importFromFile(inputFile);
}

int QDPXImporter::idForGuid(const QString &guid, Kind kind)
{
    const QString key = QdpxText::guidKey(guid);
    QStringList &known = m_guids[size_t(kind)];
    const int index = known.indexOf(key);
    if (index >= 0)
        return index + 1;
    if (QUuid(QLatin1Char('{') + key + QLatin1Char('}')).isNull())
        qDebug().noquote() << Q_FUNC_INFO << "identifier is no GUID, kept as it is:" << guid;
    known.append(key);
    return known.size();
}

bool QDPXImporter::importFromFile(const QString &path)
{
    printProgress(path);
    if (!m_store || !m_store->isOpened()) {
        qWarning().noquote() << Q_FUNC_INFO << "no project is open";
        return false;
    }
    if (refuseNonEmptyProject())
        return false;
    QdpxWorkFolder folder;
    if (!folder.isValid())
        return false;
    QString error;
    if (!QdpxArchive::extract(path, folder.path(), &error)) {
        qWarning().noquote() << Q_FUNC_INFO << "the archive cannot be unpacked:" << error;
        return false;
    }
    // One importer may read several archives; nothing of an earlier one carries over.
    m_guids = {};
    m_codeIds.clear();
    m_sourceIds.clear();
    m_records = QdpxImportRecords();
    m_x = 0;
    m_y = 50;
    m_records.author = m_author;
    m_records.questionId = projectQuestionId(&m_records.createQuestion);
    if (!readDocument(folder.filePath(QStringLiteral("project.qde")), folder.filePath(QStringLiteral("sources"))))
        return false;
    m_records.dropDanglingReferences();
    return m_records.write(m_store);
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

bool QDPXImporter::readDocument(const QString &qdePath, const QString &sourcesFolder)
{
    qDebug().noquote() << Q_FUNC_INFO << qdePath;
    QFile file(qdePath);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << Q_FUNC_INFO << "the archive holds no readable project.qde";
        return false;
    }
    m_sourcesFolder = QFileInfo(sourcesFolder).canonicalFilePath();
    m_reader.setDevice(&file);
    const bool read = readProject();
    // The reader must not keep the file, which goes with this scope.
    m_reader.clear();
    return read;
}

bool QDPXImporter::readProject()
{
    while (!m_reader.atEnd() && m_reader.readNext() != QXmlStreamReader::StartElement) {
        if (m_reader.tokenType() == QXmlStreamReader::DTD) {
            qWarning().noquote() << Q_FUNC_INFO << "a document type declaration is refused";
            return false;
        }
    }
    if (m_reader.hasError() || m_reader.tokenType() != QXmlStreamReader::StartElement
        || m_reader.name() != QLatin1String("Project")) {
        qWarning().noquote() << Q_FUNC_INFO << "no Project element" << m_reader.errorString();
        return false;
    }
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
    // Anything after the root element, or an error anywhere, fails the whole document.
    while (!m_reader.hasError() && !m_reader.atEnd())
        m_reader.readNext();
    if (m_reader.error() != QXmlStreamReader::NoError) {
        qWarning().noquote() << Q_FUNC_INFO << m_reader.error() << m_reader.errorString() << "at line"
                             << m_reader.lineNumber() << "ERROR IN XML PARSING";
        return false;
    }
    return true;
}

bool QDPXImporter::readChildren(const std::function<bool(const QString &)> &handle)
{
    while (m_reader.readNextStartElement()) {
        if (!handle(m_reader.name().toString().toLower()))
            return false;
    }
    return !m_reader.hasError();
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
    const QString name = path.startsWith(internalScheme) ? path.mid(internalScheme.size()) : QString();
    const bool bare = !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
                      && name != QLatin1String("..") && name != QLatin1String(".");
    const QFileInfo file(QDir(m_sourcesFolder).filePath(name));
    // Canonical paths resolve links too: a link inside the folder pointing out of it is refused.
    if (bare && !m_sourcesFolder.isEmpty() && file.isFile()
        && QFileInfo(file.canonicalFilePath()).absolutePath() == m_sourcesFolder)
        return file.canonicalFilePath();
    qWarning().noquote() << Q_FUNC_INFO << "path skipped, it names no file of the archive's sources:" << path;
    return QString();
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
    return readChildren([this](const QString &name) {
        if (name == QLatin1String("codes"))
            return processCodeBook();
        if (name == QLatin1String("code"))
            return processCode(-1) > 0;
        return skip();
    });
}

int QDPXImporter::processCode(int parentId)
{
    const int id = idForGuid(attribute("guid"), Kind::Codes);
    const QString colorName = attribute("color");
    const QColor color = colorName.isEmpty() || !QColor::isValidColor(colorName) ? QColor(QStringLiteral("#ffff00"))
                                                                                : QColor(colorName);
    const QString title = attribute("name");
    QString description;
    // Before the children: a nested code takes the position of the top-level code it is in.
    if (parentId == -1) {
        m_x = canvasCoordinate(m_canvasWidth);
        m_y = canvasCoordinate(m_canvasHeight);
    }
    // A code defined again (even inside itself) adds its children to the first definition.
    const int index = firstDefinition(m_codeIds, id, "code") ? m_records.zelbis.size() : -1;
    if (index >= 0)
        m_records.zelbis.append(Zelbi(id, parentId, color, title, QString(), QDateTime::currentDateTime(), m_author, m_x, m_y));
    const bool read = readChildren([&](const QString &name) {
        if (name == QLatin1String("description")) {
            description = m_reader.readElementText(QXmlStreamReader::IncludeChildElements);
            return !m_reader.hasError();
        }
        if (name == QLatin1String("code"))
            return processCode(id) > 0;
        return skip();
    });
    if (index >= 0)
        m_records.zelbis[index].setDescription(description);
    return read ? id : -1;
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
            value = m_reader.readElementText(QXmlStreamReader::IncludeChildElements);
            hasValue = true;
            return !m_reader.hasError();
        }
        return skip();
    });
    if (read && keyId > 0 && hasValue) {
        const QPair<int, QString> pair(keyId, value);
        int index = m_records.pairs.indexOf(pair);
        if (index < 0) {
            index = m_records.pairs.size();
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
                if (!m_records.metadataLinks.contains({sourceId, index}))
                    m_records.metadataLinks.append({sourceId, index});
            }
        }
        return read;
    });
}

bool QDPXImporter::processSources()
{
    return readChildren([this](const QString &name) {
        if (name == QLatin1String("textsource"))
            return processTextSource();
        if (name == QLatin1String("pdfsource"))
            return processPdfSource();
        return skip();
    });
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
        printProgress(plainTextPath);
        file = internalFile(plainTextPath);
    }
    QString content;
    QList<Selection> selections;
    if (!processSourceChildren(source.sourceId(), &content, true, &selections))
        return false;
    // The file, when the archive has it, is the text the positions count in; else the content.
    addSource(source, file.isEmpty() ? QdpxPlainText(content) : QdpxPlainText::fromUtf8File(readFile(file)),
              selections);
    return true;
}

bool QDPXImporter::processPdfSource()
{
    const Source source = sourceFromAttributes();
    if (!firstDefinition(m_sourceIds, source.sourceId(), "source"))
        return skip();
    const QString file = internalFile(attribute("path"));
    const QString text = file.isEmpty() ? QString() : PDFTextExtractor(file).extract();
    QList<Selection> selections;
    if (!processSourceChildren(source.sourceId(), nullptr, false, &selections))
        return false;
    addSource(source, QdpxPlainText(text), selections);
    return true;
}

bool QDPXImporter::processSourceChildren(int sourceId, QString *content, bool readContent, QList<Selection> *selections)
{
    return readChildren([&](const QString &name) {
        if (readContent && name == QLatin1String("plaintextcontent")) {
            *content = m_reader.readElementText(QXmlStreamReader::IncludeChildElements);
            return !m_reader.hasError();
        }
        if (name == QLatin1String("plaintextselection")) {
            Selection selection;
            if (!processSelection(&selection))
                return false;
            selections->append(selection);
            return true;
        }
        if (name == QLatin1String("noteref")) {
            const QString key = QdpxText::guidKey(attribute("targetGUID"));
            if (!m_records.noteSources.contains(key))
                m_records.noteSources.insert(key, sourceId);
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
    return readChildren([&](const QString &name) {
        if (name == QLatin1String("coding")) {
            return readChildren([&](const QString &child) {
                if (child == QLatin1String("coderef"))
                    selection->zelbiIds.append(idForGuid(attribute("targetGUID"), Kind::Codes));
                return skip();
            });
        }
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
        if (!plainTextPath.isEmpty()) {
            const QString file = internalFile(plainTextPath);
            if (!file.isEmpty())
                note.content = QdpxPlainText::fromUtf8File(readFile(file)).text();
        }
        const bool read = readChildren([&](const QString &child) {
            if (child == QLatin1String("plaintextcontent")) {
                note.content = QdpxPlainText(m_reader.readElementText(QXmlStreamReader::IncludeChildElements)).text();
                return !m_reader.hasError();
            }
            if (child == QLatin1String("plaintextselection")) {
                if (note.author.isEmpty())
                    note.author = userName(attribute("modifyingUser"));
                note.hasSelection = true;
                note.start = attribute("startPosition").toInt();
                note.end = attribute("endPosition").toInt();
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
                group.setTitle(m_reader.readElementText(QXmlStreamReader::IncludeChildElements));
                return !m_reader.hasError();
            }
            if (child == QLatin1String("membercode"))
                m_records.groupLinks.append({group.groupId(), idForGuid(attribute("targetGUID"), Kind::Codes)});
            return skip();
        });
        m_records.groups.append(Group(group));
        return read;
    });
}

