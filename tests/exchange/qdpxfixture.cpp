#include "qdpxfixture.h"

#include "bzxfile.h"
#include "qdpxworkfolder.h"
#include "recordconnection.h"
#include "recordmetatypes.h"
#include "sharedmodelaccess.h"
#include "sharedmodels.h"
#include "testwaits.h"

#include <private/qzipreader_p.h>
#include <private/qzipwriter_p.h>

#include <QAbstractItemModel>
#include <QAbstractMessageHandler>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTest>
#include <QThreadPool>
#include <QXmlSchema>
#include <QXmlSchemaValidator>

namespace {

class CollectingHandler : public QAbstractMessageHandler
{
public:
    QString messages;

protected:
    void handleMessage(QtMsgType, const QString &description, const QUrl &, const QSourceLocation &location) override
    {
        messages += QStringLiteral("line %1: %2\n").arg(location.line()).arg(description);
    }
};

int rowCount(const QString &table)
{
    QSqlQuery query(RecordConnection::resolve(QSqlDatabase()));
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)) || !query.next())
        return -1;
    return query.value(0).toInt();
}

const char *const zelbiColumns =
        "INSERT INTO tbl_zelbi (zelbiId, parentZelbiId, color, title, description, timestamp, author, x, y) VALUES ";
const char *const oneSource = "INSERT INTO tbl_question (questionId, question, questionOrder) VALUES (1, '', 1);\n"
                              "INSERT INTO tbl_source (sourceId, title, icon, author, timestamp) VALUES (1, 'S', 'doc', 'ann', 100);\n";

// Kinds made by one script on a new single-question project.
const QMap<QString, QString> &kindScripts()
{
    static const QMap<QString, QString> scripts{
        {QStringLiteral("empty"), QString()},
        {QStringLiteral("nested zelbis"),
         QString::fromUtf8(zelbiColumns) + QStringLiteral("(1, -1, '#102030', 'Top', 'has a description', 1, 'a', 0, 0),"
                                                          " (2, 1, '#405060', 'Middle', '', 1, 'a', 0, 0),"
                                                          " (3, 2, '#708090', 'Leaf', 'leaf text', 1, 'a', 0, 0),"
                                                          " (4, -1, '#ABCDEF', '', '', 1, 'a', 0, 0)")},
        {QStringLiteral("memos"),
         QString::fromUtf8(oneSource)
                 + QStringLiteral("INSERT INTO tbl_question_answer (answerId, questionId, sourceId, author, answer, timestamp)"
                                  " VALUES (1, 1, 1, 'ann', 'Some words here', 100);\n"
                                  "INSERT INTO tbl_memo (memoId, sourceId, questionId, content, start, length, author, timestamp) VALUES"
                                  " (1, 1, 1, 'first <note> & more', 5, 5, 'ann', 200), (2, 1, 1, '', 0, 4, 'bob', 300);\n"
                                  "INSERT INTO tbl_highlight (highlightId, zelbiId, sourceId, questionId, start, length, author, timestamp)"
                                  " VALUES (1, 99, 1, 1, 0, 4, 'ann', 1)")},
        {QStringLiteral("multiple choice"),
         QString::fromUtf8(oneSource)
                 + QStringLiteral("INSERT INTO tbl_source_metadata_key (keyId, key, multipleChoice, sortValuesAlphabetically)"
                                  " VALUES (1, 'Topics', 1, 0);\n"
                                  "INSERT INTO tbl_source_metadata_value (valueId, keyId, value) VALUES (1, 1, 'work'), (2, 1, 'home');\n"
                                  "INSERT INTO tbl_source_metadata (metadataId, sourceId, keyId, valueId, author, timestamp) VALUES"
                                  " (1, 1, 1, 1, 'ann', 1), (2, 1, 1, 2, 'ann', 1)")},
        {QStringLiteral("groups"),
         QString::fromUtf8(zelbiColumns)
                 + QStringLiteral("(1, -1, '#ff0000', 'A', '', 1, 'a', 0, 0), (2, -1, '#00ff00', 'B', '', 1, 'a', 0, 0);\n"
                                  "INSERT INTO tbl_level (level, levelDescription) VALUES (1, 'Both'), (2, 'None');\n"
                                  "INSERT INTO tbl_level_zelbi (id, level, zelbiId) VALUES (1, 1, 1), (2, 1, 2)")},
        {QStringLiteral("two answers"),
         QStringLiteral("INSERT INTO tbl_question (questionId, question, questionOrder) VALUES (1, 'Q1', 1), (2, 'Q2', 2);\n"
                        "INSERT INTO tbl_source (sourceId, title, icon, author, timestamp) VALUES (1, 'S', 'doc', 'ann', 100);\n")
                 + QString::fromUtf8(zelbiColumns)
                 + QString::fromUtf8("(1, -1, '#ff0000', 'A', '', 1, 'a', 0, 0);\n"
                                     "INSERT INTO tbl_question_answer (answerId, questionId, sourceId, author, answer, timestamp) VALUES"
                                     " (1, 1, 1, 'ann', 'One 😀 two', 100), (2, 2, 1, 'ann', 'Three <b>four</b> five', 100);\n"
                                     "INSERT INTO tbl_highlight (highlightId, zelbiId, sourceId, questionId, start, length, author, timestamp)"
                                     " VALUES (1, 1, 1, 1, 7, 3, 'ann', 1), (2, 1, 1, 2, 6, 4, 'bob', 1);\n"
                                     "INSERT INTO tbl_memo (memoId, sourceId, questionId, content, start, length, author, timestamp) VALUES"
                                     " (1, 1, 2, 'on five', 11, 4, 'ann', 1)")},
    };
    return scripts;
}

} // namespace

QdpxFixture::QdpxFixture()
{
    registerRecordMetaTypes();
    static SharedModels factory;
    store()->initModels(factory);
}

QdpxFixture::~QdpxFixture()
{
    close();
}

BZXFile *QdpxFixture::store()
{
    return BZXFile::instance();
}

bool QdpxFixture::createKind(const QString &kind, const QString &name, const QString &password)
{
    if (kind == QLatin1String("full") || kind == QLatin1String("protected"))
        return m_files.createFull(name, password);
    if (kindScripts().contains(kind)) {
        const QString script = kindScripts().value(kind);
        return m_files.create(name, kind != QLatin1String("two answers")) && (script.isEmpty() || m_files.exec(name, script));
    }
    if (kind != QLatin1String("control characters"))
        return false;
    return m_files.create(name, true) && m_files.exec(name, QString::fromUtf8(oneSource).section(QLatin1Char('\n'), 0, 0))
           && m_files.exec(name, QString::fromUtf8(zelbiColumns) + QStringLiteral("(1, -1, '#ff0000', 'A', '', 1, 'a', 0, 0)"))
           && m_files.exec(name, QStringLiteral("INSERT INTO tbl_source (sourceId, title, icon, author, timestamp) VALUES (1, ?, 'doc', ?, 100)"),
                           {QStringLiteral("tab\there\nline\x01"), QStringLiteral("bell\x07")})
           && m_files.exec(name, QStringLiteral("INSERT INTO tbl_question_answer (answerId, questionId, sourceId, author, answer, timestamp)"
                                                " VALUES (1, 1, 1, 'ann', ?, 100)"),
                           {QString::fromUtf8("a\x01\x0b\x0c\r\nb 😀 \xef\xbf\xbe\xef\xbf\xbf end")})
           && m_files.exec(name, QStringLiteral("INSERT INTO tbl_highlight (highlightId, zelbiId, sourceId, questionId, start, length, author, timestamp)"
                                                " VALUES (1, 1, 1, 1, 6, 5, 'ann', 1)"));
}

bool QdpxFixture::open(const QString &name, const QString &password)
{
    close();
    if (!store()->openFile(path(name), false, password, false))
        return false;
    return waitForModels();
}

bool QdpxFixture::createAndOpen(const QString &name, bool singleQuestion)
{
    close();
    if (!store()->openFile(path(name), true, QString(), singleQuestion))
        return false;
    return waitForModels();
}

bool QdpxFixture::waitForModels()
{
    store()->waitForProjectTasks();
    BZXFile *file = store();
    const auto loaded = [](auto *model, const char *table) {
        return model->itemModel()->rowCount() == rowCount(QString::fromLatin1(table));
    };
    return QTest::qWaitFor([&] {
        QThreadPool::globalInstance()->waitForDone();
        file->threadPool()->waitForDone();
        QCoreApplication::processEvents();
        return loaded(file->sourceModelAccess(), "tbl_source") && loaded(file->zelbiModelAccess(), "tbl_zelbi")
               && loaded(file->sourceMetadataKeyModelAccess(), "tbl_source_metadata_key")
               && loaded(file->sourceMetadataValueModelAccess(), "tbl_source_metadata_value")
               && loaded(file->sourceMetadataModelAccess(), "tbl_source_metadata")
               && loaded(file->groupModelAccess(), "tbl_level")
               && loaded(file->zelbiGroupModelAccess(), "tbl_level_zelbi")
               && loaded(file->questionAnswerMainModelAccess(), "tbl_question_answer");
    }, TestWaits::generousMs);
}

void QdpxFixture::close()
{
    if (store()->isOpened()) {
        store()->close();
        store()->waitForProjectTasks();
    }
}

QMap<QString, QByteArray> QdpxFixture::zipEntries(const QString &zipPath)
{
    QMap<QString, QByteArray> entries;
    QZipReader reader(zipPath);
    for (const QZipReader::FileInfo &info : reader.fileInfoList())
        entries.insert(info.filePath, info.isFile ? reader.fileData(info.filePath) : QByteArray());
    return entries;
}

QDomDocument QdpxFixture::projectDocument(const QString &zipPath)
{
    QDomDocument document;
    document.setContent(zipEntries(zipPath).value(QStringLiteral("project.qde")), true);
    return document;
}

QString QdpxFixture::schemaErrors(const QByteArray &document)
{
    QFile schemaFile(QStringLiteral(VELKARO_REFIQDA_PROJECT_SCHEMA));
    if (!schemaFile.open(QIODevice::ReadOnly))
        return QStringLiteral("schema missing: ") + schemaFile.fileName();
    CollectingHandler handler;
    QXmlSchema schema;
    schema.setMessageHandler(&handler);
    if (!schema.load(&schemaFile, QUrl::fromLocalFile(schemaFile.fileName())) || !schema.isValid())
        return QStringLiteral("schema not loaded: ") + handler.messages;
    QXmlSchemaValidator validator(schema);
    validator.setMessageHandler(&handler);
    QBuffer buffer;
    buffer.setData(document);
    buffer.open(QIODevice::ReadOnly);
    if (validator.validate(&buffer))
        return QString();
    return handler.messages.isEmpty() ? QStringLiteral("invalid") : handler.messages;
}

QStringList QdpxFixture::workFolders()
{
    return QDir(QdpxWorkFolder::temporaryDirectory())
            .entryList({QStringLiteral("Velkaro_*_qdpx")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
}

bool QdpxFixture::writeZip(const QString &zipPath, const QMap<QString, QByteArray> &entries, const QSet<QString> &stored)
{
    // The writer cleans names that leave the folder; such names are written as stand-ins
    // of the same length and put back into the finished archive's headers.
    QMap<QByteArray, QByteArray> standIns;
    {
        QZipWriter writer(zipPath);
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            QString name = it.key();
            if (name.startsWith(QLatin1Char('/')) || name.contains(QLatin1String(".."))) {
                name.replace(QLatin1String(".."), QLatin1String("qq"));
                if (name.startsWith(QLatin1Char('/')))
                    name[0] = QLatin1Char('q');
                standIns.insert(name.toUtf8(), it.key().toUtf8());
            }
            writer.setCompressionPolicy(stored.contains(it.key()) ? QZipWriter::NeverCompress : QZipWriter::AlwaysCompress);
            if (name.endsWith(QLatin1Char('/')))
                writer.addDirectory(name);
            else
                writer.addFile(name, it.value());
        }
        writer.close();
        if (writer.status() != QZipWriter::NoError)
            return false;
    }
    if (standIns.isEmpty())
        return true;
    QFile file(zipPath);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    for (auto it = standIns.begin(); it != standIns.end(); ++it)
        bytes.replace(it.key(), it.value());
    file.seek(0);
    return file.write(bytes) == bytes.size();
}

QList<QDomElement> elementsNamed(QDomDocument document, const QString &name)
{
    QList<QDomElement> elements;
    // Depth first, in document order, by local name whatever the namespace.
    QDomNode node = document.documentElement();
    while (!node.isNull()) {
        if (node.isElement() && node.toElement().localName() == name)
            elements.append(node.toElement());
        if (!node.firstChild().isNull()) {
            node = node.firstChild();
            continue;
        }
        while (!node.isNull() && node.nextSibling().isNull())
            node = node.parentNode();
        if (!node.isNull())
            node = node.nextSibling();
    }
    return elements;
}
