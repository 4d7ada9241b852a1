#include "qdpximporter.h"

#include "batchoperationmanager.h"
#include "bzxfile.h"
#include "fieldcipher.h"
#include "idmanager.h"
#include "memo.h"
#include "pdftextextractor.h"
#include "progressoutput.h"
#include "qdpxarchive.h"
#include "qdpxplaintext.h"
#include "qdpxtext.h"
#include "qdpxworkfolder.h"
#include "question.h"
#include "recordconnection.h"
#include "sharedmodelaccess.h"
#include "sourcemetadata.h"
#include "sourcemetadatavalue.h"
#include "undosteptransaction.h"
#include "zelbigroup.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QUuid>
#include <QtDebug>

#include <algorithm>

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

template <class T>
void setListFromFile(RecordListAccess<T> *model, const QList<T> &records)
{
    if (model)
        model->setList(records);
}

} // namespace

QDPXImporter::QDPXImporter(BZXFile *store, const QString &author, int canvasWidth, int canvasHeight, QObject *parent)
    : QObject(parent), m_store(store), m_author(author), m_canvasWidth(canvasWidth), m_canvasHeight(canvasHeight)
{
}

QDPXImporter::~QDPXImporter()
{
    qDeleteAll(m_sourceTexts);
}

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
    m_questionId = projectQuestionId(&m_createQuestion);
    if (!readDocument(folder.filePath(QStringLiteral("project.qde")), folder.filePath(QStringLiteral("sources"))))
        return false;
    dropDanglingReferences();
    return writeProject();
}

bool QDPXImporter::refuseNonEmptyProject() const
{
    QSqlQuery query(RecordConnection::resolve(QSqlDatabase()));
    for (const char *table : {"tbl_source", "tbl_zelbi", "tbl_source_metadata_key", "tbl_level", "tbl_memo"}) {
        if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))) || !query.next()
            || query.value(0).toInt() != 0) {
            qWarning().noquote() << Q_FUNC_INFO << "the project is not empty; an archive is imported only into a new project";
            return true;
        }
    }
    return false;
}

int QDPXImporter::projectQuestionId(bool *create) const
{
    QSqlQuery query(RecordConnection::resolve(QSqlDatabase()));
    *create = !query.exec(QStringLiteral("SELECT questionId FROM tbl_question ORDER BY questionOrder, questionId LIMIT 1"))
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
    const QHash<QString, bool (QDPXImporter::*)()> sections{
        {QStringLiteral("Users"), &QDPXImporter::processUsers},
        {QStringLiteral("CodeBook"), &QDPXImporter::processCodeBook},
        {QStringLiteral("Variables"), &QDPXImporter::processVariables},
        {QStringLiteral("Cases"), &QDPXImporter::processCases},
        {QStringLiteral("Sources"), &QDPXImporter::processSources},
        {QStringLiteral("Notes"), &QDPXImporter::processNotes},
        {QStringLiteral("Sets"), &QDPXImporter::processSets},
    };
    while (m_reader.readNextStartElement()) {
        const QString name = m_reader.name().toString();
        const auto reader = sections.value(name);
        if (reader)
            printProgress(QStringLiteral("process %1").arg(name));
        if (!(reader ? (this->*reader)() : skip()))
            break;
        if (reader)
            printProgress(QStringLiteral("process %1 end").arg(name));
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
    return m_users.value(QdpxText::guidKey(guid));
}

QDateTime QDPXImporter::timeAttribute(const char *name) const
{
    const QDateTime time = QDateTime::fromString(attribute(name), Qt::ISODate);
    return time.isValid() ? time : QDateTime::currentDateTime();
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
            m_users.insert(QdpxText::guidKey(attribute("guid")), attribute("name"));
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
    Zelbi zelbi(id, parentId, color, title, QString(), QDateTime::currentDateTime(), m_author, m_x, m_y);
    const int index = m_zelbis.size();
    m_zelbis.append(zelbi);
    const bool read = readChildren([&](const QString &name) {
        if (name == QLatin1String("description")) {
            description = m_reader.readElementText(QXmlStreamReader::IncludeChildElements);
            return !m_reader.hasError();
        }
        if (name == QLatin1String("code"))
            return processCode(id) > 0;
        return skip();
    });
    m_zelbis[index].setDescription(description);
    return read ? id : -1;
}

bool QDPXImporter::processVariables()
{
    return readChildren([this](const QString &name) {
        if (name == QLatin1String("variable")) {
            SourceMetadataKey key;
            key.setKeyId(idForGuid(attribute("guid"), Kind::Variables));
            key.setKey(attribute("name"));
            m_keys.append(SourceMetadataKey(key));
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
        int index = m_pairs.indexOf(pair);
        if (index < 0) {
            index = m_pairs.size();
            m_pairs.append(pair);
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
                if (!m_metadataLinks.contains({sourceId, index}))
                    m_metadataLinks.append({sourceId, index});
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

bool QDPXImporter::processTextSource()
{
    const int sourceId = idForGuid(attribute("guid"), Kind::Sources);
    const QString author = userName(attribute("modifyingUser"));
    Source source;
    source.setSourceId(sourceId);
    source.setTitle(attribute("name"));
    source.setAuthor(author);
    source.setTimestamp(timeAttribute("modifiedDateTime"));
    const QString plainTextPath = attribute("plainTextPath");
    QString file;
    if (!plainTextPath.isEmpty()) {
        printProgress(plainTextPath);
        file = internalFile(plainTextPath);
    }
    QString content;
    QList<Selection> selections;
    if (!processSourceChildren(sourceId, &content, true, &selections))
        return false;
    m_sources.append(Source(source));
    // The file, when the archive has it, is the text the positions count in; else the content.
    addSource(sourceId, author,
              file.isEmpty() ? QdpxPlainText(content) : QdpxPlainText::fromUtf8File(readFile(file)),
              selections);
    return true;
}

bool QDPXImporter::processPdfSource()
{
    const int sourceId = idForGuid(attribute("guid"), Kind::Sources);
    const QString author = userName(attribute("modifyingUser"));
    Source source;
    source.setSourceId(sourceId);
    source.setTitle(attribute("name"));
    source.setAuthor(author);
    source.setTimestamp(timeAttribute("modifiedDateTime"));
    const QString file = internalFile(attribute("path"));
    const QString text = file.isEmpty() ? QString() : PDFTextExtractor(file).extract();
    QList<Selection> selections;
    if (!processSourceChildren(sourceId, nullptr, false, &selections))
        return false;
    m_sources.append(Source(source));
    addSource(sourceId, author, QdpxPlainText(text), selections);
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
            if (!m_noteSources.contains(key))
                m_noteSources.insert(key, sourceId);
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

void QDPXImporter::addSource(int sourceId, const QString &author, const QdpxPlainText &text,
                             const QList<Selection> &selections)
{
    QuestionAnswer answer;
    answer.setAnswerId(IdManager::instance().nextAnswerId());
    answer.setQuestionId(m_questionId);
    answer.setSourceId(sourceId);
    answer.setAuthor(author);
    answer.setAnswer(text.text());
    answer.setTimestamp(QDateTime::currentDateTime());
    m_answers.append(QuestionAnswer(answer));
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
            highlight.setQuestionId(m_questionId);
            highlight.setStart(start);
            highlight.setLength(end - start);
            highlight.setAuthor(selection.author);
            highlight.setTimestamp(selection.timestamp);
            m_highlights.append(Highlight(highlight));
        }
    }
    delete m_sourceTexts.value(sourceId);
    m_sourceTexts.insert(sourceId, new QdpxPlainText(text));
}

bool QDPXImporter::processNotes()
{
    return readChildren([this](const QString &name) {
        if (name != QLatin1String("note"))
            return skip();
        Note note;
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
        m_notes.append(note);
        return read;
    });
}

bool QDPXImporter::processSets()
{
    return readChildren([this](const QString &name) {
        if (name != QLatin1String("set"))
            return skip();
        Group group;
        group.setGroupId(m_groups.size() + 1);
        const QString setName = attribute("name");
        group.setTitle(setName.isEmpty() ? QStringLiteral("no description") : setName);
        const bool read = readChildren([&](const QString &child) {
            if (child == QLatin1String("description")) {
                group.setTitle(m_reader.readElementText(QXmlStreamReader::IncludeChildElements));
                return !m_reader.hasError();
            }
            if (child == QLatin1String("membercode"))
                m_groupLinks.append({group.groupId(), idForGuid(attribute("targetGUID"), Kind::Codes)});
            return skip();
        });
        m_groups.append(Group(group));
        return read;
    });
}

void QDPXImporter::dropDanglingReferences()
{
    QSet<int> codes, sources, variables;
    for (const Zelbi &zelbi : m_zelbis)
        codes.insert(zelbi.zelbiId());
    for (const Source &source : m_sources)
        sources.insert(source.sourceId());
    for (const SourceMetadataKey &key : m_keys)
        variables.insert(key.keyId());
    const auto dropped = [](const char *what, int count) {
        if (count > 0)
            qWarning().noquote() << "QDPXImporter:" << count << what << "skipped: they refer to nothing the archive defines";
    };
    const int highlights = m_highlights.size();
    m_highlights.erase(std::remove_if(m_highlights.begin(), m_highlights.end(),
                                      [&codes](const Highlight &h) { return !codes.contains(h.zelbiId()); }),
                       m_highlights.end());
    dropped("codings", highlights - m_highlights.size());
    const int links = m_metadataLinks.size();
    m_metadataLinks.erase(std::remove_if(m_metadataLinks.begin(), m_metadataLinks.end(),
                                         [&](const QPair<int, int> &link) {
                                             return !sources.contains(link.first)
                                                    || !variables.contains(m_pairs.at(link.second).first);
                                         }),
                          m_metadataLinks.end());
    dropped("case memberships", links - m_metadataLinks.size());
    const int groupLinks = m_groupLinks.size();
    m_groupLinks.erase(std::remove_if(m_groupLinks.begin(), m_groupLinks.end(),
                                      [&codes](const QPair<int, int> &link) { return !codes.contains(link.second); }),
                       m_groupLinks.end());
    dropped("set members", groupLinks - m_groupLinks.size());
    const int notes = m_notes.size();
    m_notes.erase(std::remove_if(m_notes.begin(), m_notes.end(),
                                 [this](const Note &note) { return !m_noteSources.contains(note.key); }),
                  m_notes.end());
    dropped("notes without a source", notes - m_notes.size());
}

bool QDPXImporter::writeProject()
{
    // Keys holding several values on one source become multiple choice.
    QSet<QPair<int, int>> sourceKeys;
    QSet<int> multipleChoice;
    for (const QPair<int, int> &link : m_metadataLinks) {
        const QPair<int, int> sourceKey(link.first, m_pairs.at(link.second).first);
        if (sourceKeys.contains(sourceKey))
            multipleChoice.insert(sourceKey.second);
        sourceKeys.insert(sourceKey);
    }
    const QString linkAuthor = m_users.isEmpty() ? m_author : m_users.first();
    const QDateTime now = QDateTime::currentDateTime();

    BatchOperationManager *batches = m_store->operationManager();
    const bool zelbiBatch = batches->beginZelbisBatch();
    const bool metadataBatch = batches->beginMetadataBatch();
    const bool sourcesBatch = batches->beginSourcesBatch();
    bool written = false;
    {
        UndoStepTransaction transaction;
        bool ok = transaction.isOpen();
        const auto save = [&ok](int key) { ok = ok && key >= 0; };
        if (ok && m_createQuestion) {
            Question question;
            question.setQuestionId(m_questionId);
            question.setQuestionOrder(1);
            save(m_store->saveQuestion(Question(question)));
        }
        for (const Zelbi &zelbi : m_zelbis)
            save(ok ? m_store->saveZelbi(zelbi) : -1);
        for (SourceMetadataKey key : m_keys) {
            if (key.key().trimmed().isEmpty())
                key.setKey(QStringLiteral("Variable %1").arg(key.keyId()));
            key.setMultipleChoice(multipleChoice.contains(key.keyId()));
            save(ok ? m_store->saveMetadataKey(SourceMetadataKey(key)) : -1);
        }
        for (int i = 0; ok && i < m_pairs.size(); ++i)
            save(m_store->saveMetadataValue(SourceMetadataValue(i + 1, m_pairs.at(i).first, m_pairs.at(i).second)));
        for (int i = 0; ok && i < m_metadataLinks.size(); ++i) {
            const QPair<int, int> &link = m_metadataLinks.at(i);
            save(m_store->saveMetadata(
                    SourceMetadata(i + 1, link.first, m_pairs.at(link.second).first, link.second + 1, linkAuthor, now)));
        }
        for (const Source &source : m_sources)
            save(ok ? m_store->saveSource(source) : -1);
        for (const QuestionAnswer &answer : m_answers)
            save(ok ? m_store->saveAnswer(answer) : -1);
        for (const Highlight &highlight : m_highlights)
            save(ok ? m_store->saveHighlight(highlight) : -1);
        for (const Note &note : m_notes) {
            const int sourceId = m_noteSources.value(note.key);
            const QdpxPlainText *text = m_sourceTexts.value(sourceId);
            const int start = note.hasSelection && text ? text->storedPosition(note.start) : 0;
            const int end = note.hasSelection && text ? text->storedPosition(note.end) : 0;
            Memo memo;
            memo.setMemoId(note.memoId);
            memo.setSourceId(sourceId);
            memo.setQuestionId(m_questionId);
            memo.setContent(note.content);
            memo.setStart(start);
            // A note without a usable span still keeps its text, on the first character.
            memo.setLength(end > start ? end - start : 1);
            memo.setAuthor(note.author);
            memo.setTimestamp(note.timestamp);
            save(ok ? m_store->saveMemo(Memo(memo)) : -1);
        }
        for (Group group : m_groups) {
            if (group.title().trimmed().isEmpty())
                group.setTitle(QStringLiteral("no description"));
            save(ok ? m_store->saveGroup(Group(group)) : -1);
        }
        for (int i = 0; ok && i < m_groupLinks.size(); ++i) {
            ZelbiGroup link;
            link.setId(i + 1);
            link.setGroupId(m_groupLinks.at(i).first);
            link.setZelbiId(m_groupLinks.at(i).second);
            save(m_store->saveZelbiGroup(ZelbiGroup(link)));
        }
        written = ok && transaction.commit();
        if (!written)
            transaction.rollback();
    }
    if (sourcesBatch)
        batches->endSourcesBatch();
    if (metadataBatch)
        batches->endMetadataBatch();
    if (zelbiBatch)
        batches->endZelbisBatch();
    if (!written) {
        qWarning().noquote() << Q_FUNC_INFO << "a write failed; nothing of the archive was kept";
        reloadModels();
    }
    // The ids above were chosen here, not drawn from the counters.
    IdManager::instance().reload(true);
    return written;
}

void QDPXImporter::reloadModels()
{
    setListFromFile(m_store->zelbiModelAccess(), Zelbi::findAll());
    setListFromFile(m_store->sourceModelAccess(), Source::findAll());
    setListFromFile(m_store->sourceMetadataKeyModelAccess(), SourceMetadataKey::findAll());
    setListFromFile(m_store->sourceMetadataValueModelAccess(), SourceMetadataValue::findAll());
    setListFromFile(m_store->sourceMetadataModelAccess(), SourceMetadata::findAll());
    setListFromFile(m_store->groupModelAccess(), Group::findAll());
    setListFromFile(m_store->zelbiGroupModelAccess(), ZelbiGroup::findAll());
    setListFromFile(m_store->questionModelAccess(), Question::findAll());
    setListFromFile(m_store->questionAnswerMainModelAccess(), QuestionAnswer::findAll(QSqlDatabase(), m_store->cipher()));
}
