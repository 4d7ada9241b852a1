/*
 * Exercises the QDPX import end to end against a project store opened through QdpxFixture. Each
 * test builds a zip of a project.qde document and source files, imports it into a freshly created
 * empty project, and compares three things: what the database then holds, the report string the
 * import returns, and what the temporary folder keeps. Free helpers read the open project's
 * default connection and flatten it into sorted, name-based facts, so that projects with different
 * ids compare equal. Other helpers hand-patch zip headers to forge damaged, encrypted or
 * misleadingly sized entries. Several tests drive QdpxArchive::Reader directly to check its
 * per-file, total and packed-byte limits, while TMPDIR is redirected in initTestCase and again
 * around importInOwnTemporary.
 */
#include "answermarkup.h"
#include "bzxfile.h"
#include "childtestrun.h"
#include "pdfconversions.h"
#include "pdffixtures.h"
#include "filemanipulationcommand.h"
#include "idmanager.h"
#include "imodellistbase.h"
#include "messagecapture.h"
#include "qdpxexporter.h"
#include "qdpxfixture.h"
#include "qdpximporter.h"
#include "questionanswer.h"
#include "pdftextextractor.h"
#include "qdpxarchive.h"
#include "recordconnection.h"
#include "sourceimporter.h"
#include "sharedmodelaccess.h"
#include "testwaits.h"
#include "workfiles.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QUrl>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {

// Runs the SQL on the connection RecordConnection resolves for the default database and gives each
// row as its columns joined by '|', e.g. "2|First & <one>". A failed statement yields the single
// row "query failed: " plus the SQL, so a comparison against expected rows fails with the
// statement shown instead of matching an empty list.
QStringList query(const QString &sql)
{
    QStringList rows;
    QSqlQuery q(RecordConnection::resolve(QSqlDatabase()));
    if (!q.exec(sql))
        return {QStringLiteral("query failed: ") + sql};
    while (q.next()) {
        QStringList columns;
        for (int i = 0; i < q.record().count(); ++i)
            columns.append(q.value(i).toString());
        rows.append(columns.join(QLatin1Char('|')));
    }
    return rows;
}

// The text of each source's answers as the view shows it.
QHash<int, QString> plainAnswers()
{
    // Answers are read in answerId order and appended per source, so a source with several answers
    // gets their content texts concatenated in that order.
    QHash<int, QString> texts;
    for (const QString &row : query(QStringLiteral("SELECT sourceId, answer FROM tbl_question_answer ORDER BY answerId"))) {
        const int sourceId = row.section(QLatin1Char('|'), 0, 0).toInt();
        // The sourceId is the first column; section(1) without an end takes everything after the
        // first '|', so a '|' inside the answer markup stays part of the answer.
        texts[sourceId] += AnswerMarkup::contentText(row.section(QLatin1Char('|'), 1));
    }
    return texts;
}

// What the open project holds, by names and covered words rather than ids, sorted.
QStringList projectFacts()
{
    QStringList facts;
    // Zelbis are described by title, colour, description and their parent's title; the left join
    // gives '-' for one whose parent id matches no row, such as the -1 of the top-level codes in
    // roundTripScript.
    facts += query(QStringLiteral(
            "SELECT 'zelbi', z.title, z.color, z.description, IFNULL(p.title, '-') FROM tbl_zelbi z"
            " LEFT JOIN tbl_zelbi p ON p.zelbiId = z.parentZelbiId"));
    facts += query(QStringLiteral("SELECT 'source', title FROM tbl_source"));
    // Source texts are keyed by sourceId here; the loop below relabels each by its source's title,
    // looked up one query per source, with value(0) giving an empty title if the row is missing.
    const QHash<int, QString> texts = plainAnswers();
    for (auto it = texts.begin(); it != texts.end(); ++it)
        facts += QStringLiteral("text|%1|%2").arg(query(QStringLiteral("SELECT title FROM tbl_source WHERE sourceId = %1").arg(it.key())).value(0), it.value());
    // Turns rows of kind, source title, sourceId, start, length and label into the words covered:
    // start and length index the source's content text in UTF-16 units. In the round-trip project,
    // highlight start 14 length 6 on the first source reads "mostly", memo start 9 length 4 reads
    // "them", and start 24 length 3 reads "yes" only because the emoji before it takes two units.
    const auto spans = [&texts, &facts](const QString &sql) {
        for (const QString &row : query(sql)) {
            const QStringList c = row.split(QLatin1Char('|'));
            facts += QStringLiteral("%1|%2|%3|%4").arg(c.at(0), c.at(1), texts.value(c.at(2).toInt()).mid(c.at(3).toInt(), c.at(4).toInt()), c.at(5));
        }
    };
    spans(QStringLiteral("SELECT 'highlight', s.title, h.sourceId, h.start, h.length, z.title FROM tbl_highlight h"
                         " JOIN tbl_source s ON s.sourceId = h.sourceId JOIN tbl_zelbi z ON z.zelbiId = h.zelbiId"));
    spans(QStringLiteral("SELECT 'memo', s.title, m.sourceId, m.start, m.length, m.content FROM tbl_memo m"
                         " JOIN tbl_source s ON s.sourceId = m.sourceId"));
    // Metadata facts name the key, the value and the key's multipleChoice flag, so a key coming
    // back as single instead of multiple choice makes the fact lists differ.
    facts += query(QStringLiteral(
            "SELECT 'metadata', s.title, k.key, v.value, k.multipleChoice FROM tbl_source_metadata m"
            " JOIN tbl_source s ON s.sourceId = m.sourceId JOIN tbl_source_metadata_key k ON k.keyId = m.keyId"
            " JOIN tbl_source_metadata_value v ON v.valueId = m.valueId"));
    // Groups are left-joined to their zelbis so that a group without members still appears, with
    // '-' as its title, as the group 'Empty' of roundTripScript does; a group with two members
    // gives two facts.
    facts += query(QStringLiteral("SELECT 'group', g.levelDescription, IFNULL(z.title, '-') FROM tbl_level g"
                                  " LEFT JOIN tbl_level_zelbi l ON l.level = g.level LEFT JOIN tbl_zelbi z ON z.zelbiId = l.zelbiId"));
    // Sorting removes any dependence on row order or on the ids handed out, so two projects with
    // the same content give equal lists for QCOMPARE.
    facts.sort();
    return facts;
}

int count(const char *table)
{
    // The table name is pasted into the SQL unquoted; every caller passes a literal table name
    // from this file.
    return query(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).value(0).toInt();
}

// Seeds a project that covers what export and import must carry: a source title with '&' and '<',
// an answer in body markup with bold text, line breaks and a character beyond U+FFFF, and a chain
// of three zelbis under a top-level root plus a second root. It also holds highlights and memos on
// two sources, and a multiple-choice key with two values on one source beside a single-choice key.
// Last come a group with two members and an empty group. The third source has an answer but no
// highlight or memo.
const char *const roundTripScript =
        "INSERT INTO tbl_question (questionId, question, questionOrder) VALUES (1, '', 1);\n"
        "INSERT INTO tbl_source (sourceId, title, icon, author, timestamp) VALUES (2, 'First & <one>', 'doc', 'ann', 100),"
        " (5, 'Second', 'doc', 'bob', 200), (6, 'Third', 'doc', 'bob', 200);\n"
        "INSERT INTO tbl_question_answer (answerId, questionId, sourceId, author, answer, timestamp) VALUES"
        " (1, 1, 2, 'ann', '<body style=\"white-space: pre-wrap;\">\nWe <b>trust</b> them\nmostly 😀 yes\n</body>', 100),"
        " (2, 1, 5, 'bob', 'Slowly, with doubt.', 200), (3, 1, 6, 'bob', 'x', 200);\n"
        "INSERT INTO tbl_zelbi (zelbiId, parentZelbiId, color, title, description, timestamp, author, x, y) VALUES"
        " (3, -1, '#ff0000', 'Trust', 'about trust', 1, 'ann', 5, 6), (7, 3, '#00ff80', 'Doubt', '', 1, 'bob', 7, 8),"
        " (9, 7, '#123456', 'Deep', 'deepest', 1, 'bob', 7, 8), (11, -1, '#0000ff', 'Other', '', 1, 'bob', 7, 8);\n"
        "INSERT INTO tbl_highlight (highlightId, zelbiId, sourceId, questionId, start, length, author, timestamp) VALUES"
        " (4, 3, 2, 1, 3, 5, 'ann', 1), (5, 9, 2, 1, 14, 6, 'bob', 1), (6, 7, 5, 1, 14, 5, 'bob', 1),"
        " (7, 11, 2, 1, 24, 3, 'bob', 1);\n"
        "INSERT INTO tbl_memo (memoId, sourceId, questionId, content, start, length, author, timestamp) VALUES"
        " (3, 2, 1, 'why <so>?', 9, 4, 'ann', 1), (8, 5, 1, 'slow', 0, 6, 'bob', 1);\n"
        "INSERT INTO tbl_source_metadata_key (keyId, key, multipleChoice, sortValuesAlphabetically) VALUES"
        " (4, 'Topics', 1, 0), (6, 'City', 0, 0);\n"
        "INSERT INTO tbl_source_metadata_value (valueId, keyId, value) VALUES (1, 4, 'work'), (2, 4, 'home'), (3, 6, 'Ghent');\n"
        "INSERT INTO tbl_source_metadata (metadataId, sourceId, keyId, valueId, author, timestamp) VALUES"
        " (1, 2, 4, 1, 'ann', 1), (2, 2, 4, 2, 'ann', 1), (3, 2, 6, 3, 'ann', 1), (4, 5, 6, 3, 'bob', 1);\n"
        "INSERT INTO tbl_level (level, levelDescription) VALUES (4, 'Feelings'), (6, 'Empty');\n"
        "INSERT INTO tbl_level_zelbi (id, level, zelbiId) VALUES (1, 4, 3), (2, 4, 9)";

// A project document around the sections given, in the exchange's namespace.
QByteArray document(const QString &sections)
{
    // The sections are inserted unescaped between a Project root in the exchange namespace and its
    // closing tag, so the document's third line holds them all, which the line numbers in the
    // expected damage reports rely on.
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Project xmlns=\"urn:QDA-XML:project:1.0\" name=\"p\">\n")
            + sections + QStringLiteral("</Project>\n"))
            .toUtf8();
}

// Fixed identifiers in different spellings (upper case, lower case, braced) that the tests reuse,
// sometimes for several elements at once, to check how the importer matches and deduplicates
// identifiers.
const QString guidA = QStringLiteral("8B0F5C2E-1D3A-4C5B-9E6F-0A1B2C3D4E5F");
const QString guidB = QStringLiteral("1c7a2f00-5b44-4a0e-8f7d-3e2a1b0c9d8e");
const QString guidSource = QStringLiteral("{2E4C6A80-0B1D-4F3E-8A5C-7B9D1E3F5A7C}");
const QString guidPicture = QStringLiteral("3f5b7d9e-1a2c-4e6b-8d0f-2a4c6e8a0b1d");
const QString guidVar = QStringLiteral("{5A7C9E1B-3D5F-4B7A-9C1E-3F5A7B9D1C3E}");

// Replaces every occurrence of the bytes in the archive by others of the same length.
bool patchZip(const QString &zipPath, const QByteArray &from, const QByteArray &to)
{
    QFile file(zipPath);
    // The replacement must keep the length, since every offset in the archive's headers would
    // otherwise point at the wrong bytes; the file is left untouched when the lengths differ or
    // the bytes are absent.
    if (from.size() != to.size() || !file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    if (!bytes.contains(from))
        return false;
    // QByteArray::replace swaps every occurrence, so callers pass bytes that occur only where
    // meant, such as a seeded placeholder or a full entry name.
    bytes.replace(from, to);
    // The file is rewritten from offset zero; as its length is unchanged no truncation is needed.
    return file.seek(0) && file.write(bytes) == bytes.size();
}

// Writes the bytes into both headers of the entry: at localOffset of its local header and
// at localOffset + centralShift of its central one.
bool patchHeaders(const QString &zipPath, const QByteArray &entry, int localOffset, int centralShift, const QByteArray &patch)
{
    QFile file(zipPath);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    int changed = 0;
    // Every occurrence of the entry name is tested against the two zip header layouts, and
    // occurrences that fit neither, such as the name appearing in stored data, are skipped.
    for (int at = bytes.indexOf(entry); at >= 0; at = bytes.indexOf(entry, at + 1)) {
        // A local header has a fixed 30-byte part before the name, starting with the signature
        // PK\3\4; a central header has a 46-byte part, starting with PK\1\2.
        const bool local = at >= 30 && bytes.mid(at - 30, 4) == QByteArray("PK\x03\x04", 4);
        const bool central = at >= 46 && bytes.mid(at - 46, 4) == QByteArray("PK\x01\x02", 4);
        if (!local && !central)
            continue;
        // Offsets count from the header's start; central fields lie two bytes further on because
        // the central header holds an extra version field, so the method at 8 becomes 10 and the
        // uncompressed size at 22 becomes 24.
        bytes.replace(local ? at - 30 + localOffset : at - 46 + localOffset + centralShift, patch.size(), patch);
        ++changed;
    }
    // Exactly two headers must change, one local and one central; a name found in more headers or
    // in only one makes the patch return false without writing anything.
    return changed == 2 && file.seek(0) && file.write(bytes) == bytes.size();
}

// Rewrites the uncompressed size that the archive's local and central headers give for the
// entry, as a hostile archive may: the data inflates to what it is all the same.
bool understateSize(const QString &zipPath, const QByteArray &entry, quint32 size)
{
    // The size is written little-endian, e.g. 100 becomes the bytes 64 00 00 00; offset 22 is the
    // local header's uncompressed-size field, 24 in the central one.
    QByteArray field(4, '\0');
    for (int i = 0; i < 4; ++i)
        field[i] = char((size >> (8 * i)) & 0xff);
    return patchHeaders(zipPath, entry, 22, 2, field);
}

// A document of codes nested depth deep, each a Code in the one before.
QByteArray nestedCodes(int depth)
{
    QByteArray codes;
    for (int i = 1; i <= depth; ++i)
        codes += QStringLiteral("<Code guid=\"%1-0000-4000-8000-000000000000\" name=\"c%2\" isCodable=\"true\">")
                         .arg(i, 8, 16, QLatin1Char('0'))
                         .arg(i)
                         .toUtf8();
    // All closing tags follow all openings, so code i lies inside code i - 1 and the document is
    // depth levels deep.
    for (int i = 0; i < depth; ++i)
        codes += "</Code>";
    return document(QStringLiteral("<CodeBook><Codes>%1</Codes></CodeBook>").arg(QString::fromUtf8(codes)));
}

// Raw deflate data of empty stored blocks, size bytes long (a multiple of five): it
// inflates to nothing, however long it is.
QByteArray emptyBlocks(int size)
{
    QByteArray blocks;
    blocks.reserve(size);
    // Every block but the last is five bytes: a header byte with the final bit clear, then a
    // length of zero and its one's complement. For size 15 the loop adds blocks at i = 5 and 10,
    // and the final block below makes 15 bytes. A size that is not a multiple of five comes out
    // rounded up, and patchZip then refuses the mismatched length.
    for (int i = 5; i < size; i += 5)
        blocks.append("\x00\x00\x00\xff\xff", 5);
    // The last block sets the final bit, which ends the stream after any number of empty blocks
    // before it.
    blocks.append("\x01\x00\x00\xff\xff", 5);
    return blocks;
}

// Turns the stored entry whose bytes are the placeholder into a deflated entry of empty
// blocks of the same length, with the size and checksum of nothing.
bool fillWithEmptyBlocks(const QString &zipPath, const QByteArray &entry, const QByteArray &placeholder)
{
    // Four patches in order. First the placeholder bytes become the blocks. Then the method in
    // both headers becomes 8 (deflate). Then the CRC-32 fields become zero, which is the checksum
    // of no bytes. Last the uncompressed size becomes zero. The compressed size stays as written,
    // since the stored entry had exactly the placeholder's length. The entry must have been
    // written stored so that the placeholder appears verbatim in the file.
    return patchZip(zipPath, placeholder, emptyBlocks(placeholder.size()))
           && patchHeaders(zipPath, entry, 8, 2, QByteArray("\x08\x00", 2))
           && patchHeaders(zipPath, entry, 14, 2, QByteArray(4, '\0')) && understateSize(zipPath, entry, 0);
}

// Bytes found nowhere else in an archive: unlike for each seed.
QByteArray placeholder(int size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, '\0');
    // fillRange writes size / 4 words, so up to three trailing bytes stay zero; the seed makes the
    // bytes repeatable, and different seeds give different placeholders so each patch lands in one
    // entry only.
    random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

} // namespace

// Qt Test case for the importer and its archive reader; each slot ending in _data supplies the
// rows for the slot of the same name without that suffix, and all tests share one fixture and one
// counter for file names.
class TestQdpxImport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Runs after every test function and every data row.
    void cleanup();

    void roundTripKeepsTheProject_data();
    void roundTripKeepsTheProject();
    void newRecordsFollowTheImportedIds();
    void projectWithRecordsIsRefused();
    void hostileArchivesFailWithoutEffect_data();
    void hostileArchivesFailWithoutEffect();
    void oddArchivesImportExactly_data();
    void oddArchivesImportExactly();
    void badPartsAreSkipped();
    void longAttributesAreCutInTheLog();
    void anotherToolsStyle();
    void pdfSourceTextComesFromTheConverter();
    void failedWriteKeepsNothing();
    void tagLikeSourceTextStaysText();
    void sourcesFolderInAnyLetterCase_data();
    void sourcesFolderInAnyLetterCase();
    void sourcesOutsideTheArchiveAreLeftOut_data();
    void sourcesOutsideTheArchiveAreLeftOut();
    void manyLeftOutSourcesAreCounted();
    void unnamedFilesAreNeverUnpacked_data();
    void unnamedFilesAreNeverUnpacked();
    void internalPathsStayInTheArchive_data();
    void internalPathsStayInTheArchive();
    void readsAreBoundedInAll();
    void zip64ListingIsRead();
    void zip64RecordInTheDirectoryIsDamage();
    void anEntryIsInflatedOnce();
    void packedBytesAreBoundedInAll();
    void oneEmptyEntryNamedByManySources_data();
    void oneEmptyEntryNamedByManySources();
    void pdfsWithoutTextAreLeftOutByName_data();
    void pdfsWithoutTextAreLeftOutByName();
    void missingConverterLeavesPdfSourcesOut();

private:
    // A project document of a code, a text source "kept" and the PDF sources given as
    // (name, file in the sources folder), each with a coding of its first four characters.
    static QByteArray pdfSources(const QList<QPair<QString, QString>> &sources);
    bool openNew();
    // Has every shared model read the open project on its workers, its rows not yet handed over.
    bool readModelsWithoutDelivering();
    // The 800 by 600 canvas is the area over which the importer places zelbis;
    // roundTripKeepsTheProject checks every imported position stays below 750 and 550.
    bool import(const QString &archive) { return QDPXImporter::importQDPX(QdpxFixture::store(), archive, QStringLiteral("Importer"), 800, 600); }
    // This overload also fills report: empty when everything was taken, otherwise a refusal or a
    // list of the parts left out, line by line.
    bool import(const QString &archive, QString *report)
    {
        return QDPXImporter::importQDPX(QdpxFixture::store(), archive, QStringLiteral("Importer"), 800, 600, report);
    }
    QString archive(const QString &name, const QMap<QString, QByteArray> &entries, const QSet<QString> &stored = {});
    // Imports with the system's temporary folder pointed at a new folder of the test's own;
    // left gets what is in that folder afterwards.
    bool importInOwnTemporary(const QString &archive, QString *report, QStringList *left);

    // Root of every temporary file of the run; TMPDIR points here except while
    // importInOwnTemporary runs an import.
    QTemporaryDir m_tmp;
    // Created in initTestCase after TMPDIR is set, so the fixture's files and projects lie under
    // m_tmp.
    std::unique_ptr<QdpxFixture> m_fixture;
    // Incremented to give created projects and archives names unused earlier in the run, across
    // data rows as well.
    int m_files = 0;
};

void TestQdpxImport::initTestCase()
{
    // Every later path depends on this folder, so the run stops at once if it could not be made.
    QVERIFY(m_tmp.isValid());
    // Everything that asks the system for a temporary folder now writes inside m_tmp, which is
    // removed with the test object.
    qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
    // The process's list of its work files stays in the temporary folder for the whole run:
    // made here, before tests point that folder elsewhere to see what an import leaves.
    WorkFiles::forget(QString());
    m_fixture = std::make_unique<QdpxFixture>();
    // Sets the author name for file commands to "Exporter", distinct from the "Importer" name
    // every import here passes.
    FileManipulationCommand::setCurrentAuthor(QStringLiteral("Exporter"));
}

void TestQdpxImport::cleanup()
{
    // Closing the project must leave no work folder behind, so a test that leaks one fails here
    // even when its own checks passed.
    m_fixture->close();
    QCOMPARE(QdpxFixture::workFolders(), QStringList());
}

bool TestQdpxImport::openNew()
{
    // Creates and opens an empty project under a name not used before in the run;
    // projectWithRecordsIsRefused shows the import refuses a project that already holds records.
    return m_fixture->createAndOpen(QStringLiteral("new-%1.bzx").arg(++m_files), true);
}

QString TestQdpxImport::archive(const QString &name, const QMap<QString, QByteArray> &entries, const QSet<QString> &stored)
{
    // The entries are written as a zip at a path in the fixture's folder, with the names in stored
    // kept uncompressed; an empty string means writing failed, which callers check with isEmpty()
    // or see as a failed import.
    const QString path = m_fixture->path(name);
    return QdpxFixture::writeZip(path, entries, stored) ? path : QString();
}

bool TestQdpxImport::importInOwnTemporary(const QString &archive, QString *report, QStringList *left)
{
    // The folder is made under m_tmp and removed when this returns, after its contents were
    // listed.
    const QTemporaryDir temporary(QDir(m_tmp.path()).filePath(QStringLiteral("tmp-XXXXXX")));
    const QByteArray tmpdir = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    const bool imported = import(archive, report);
    // TMPDIR is restored right after the import, before the listing, so that nothing later is
    // written into a folder about to be deleted.
    qputenv("TMPDIR", tmpdir);
    *left = QDir(temporary.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // An invalid folder would list as empty and pass unnoticed, so a marker entry makes every
    // comparison with an empty list fail.
    if (!temporary.isValid())
        left->append(QStringLiteral("(no temporary folder)"));
    return imported;
}

void TestQdpxImport::roundTripKeepsTheProject_data()
{
    QTest::addColumn<bool>("loadsPending");
    // The first row imports with the models idle, as a normal run does.
    QTest::newRow("models settled") << false;
    // A busy machine may let the models read the empty project just before the import and
    // hand those rows over only after it has committed.
    QTest::newRow("loads read before the import") << true;
}

bool TestQdpxImport::readModelsWithoutDelivering()
{
    // The store's own pool and the global one are waited on beside each model's pool, so no read
    // of the empty project is still running when the import starts.
    BZXFile *store = QdpxFixture::store();
    QList<QThreadPool *> pools{store->threadPool(), QThreadPool::globalInstance()};
    for (QObject *model : {store->getZelbiModel(), store->getSourceModel(), store->getQuestionModel(),
                           store->getQuestionAnswerMainModel(), store->getSourceMetadataKeyModel(),
                           store->getSourceMetadataValueModel(), store->getSourceMetadataModel(),
                           store->getGroupModel(), store->getZelbiGroupModel()}) {
        auto *list = qobject_cast<IModelListBase *>(model);
        // A model that is not an IModelListBase makes the step fail, as its loads could not be
        // started or awaited.
        if (!list)
            return false;
        list->fetchAsync();
        pools.append(list->threadPool());
    }
    // Waiting on the pools runs no events, so every load's rows stay queued for this thread.
    for (QThreadPool *pool : pools) {
        // A pool still busy after the generous wait fails the step rather than letting the import
        // race loads still in flight.
        if (!pool->waitForDone(TestWaits::generousMs))
            return false;
    }
    return true;
}

void TestQdpxImport::roundTripKeepsTheProject()
{
    QFETCH(bool, loadsPending);
    // The name depends on the data row, so each row builds its own project and archive.
    const QString name = QStringLiteral("roundtrip-%1.bzx").arg(int(loadsPending));
    QVERIFY(m_fixture->files().create(name, true));
    QVERIFY(m_fixture->files().exec(name, QString::fromUtf8(roundTripScript)));
    QVERIFY(m_fixture->open(name));
    // Three spans are checked in the facts before export, so an error in projectFacts itself
    // cannot make before and after equal by both being wrong.
    const QStringList before = projectFacts();
    QVERIFY(before.contains(QStringLiteral("highlight|First & <one>|mostly|Deep")));
    QVERIFY(before.contains(QStringLiteral("highlight|First & <one>|yes|Other")));
    QVERIFY(before.contains(QStringLiteral("memo|First & <one>|them|why <so>?")));
    const QString target = m_fixture->path(QStringLiteral("roundtrip-%1.qdpx").arg(int(loadsPending)));
    QVERIFY(QDPXExporter::exportQDPX(QdpxFixture::store(), target));

    QVERIFY(openNew());
    // In the second row the models' rows for the empty project are still queued when the import
    // commits; the comparisons below show those stale rows do not replace what was imported.
    if (loadsPending)
        QVERIFY(readModelsWithoutDelivering());
    QVERIFY(import(target));
    // The models must have settled before their record counts below mean anything.
    QVERIFY(QdpxFixture::waitForModels());
    QStringList after = projectFacts();
    // Keys with both values on one source come back as multiple choice, the others as single.
    QCOMPARE(after, before);
    // Four zelbis in the table and four in the model, three in the chain and the second root: the
    // pending loads duplicated none of them.
    QCOMPARE(count("tbl_zelbi"), 4);
    QCOMPARE(QdpxFixture::store()->zelbiModelAccess()->records().size(), 4);
    QCOMPARE(QdpxFixture::store()->sourceModelAccess()->records().size(), 3);
    // Every answer, highlight and memo is on the new project's own question.
    const QString question = query(QStringLiteral("SELECT questionId FROM tbl_question")).value(0);
    QCOMPARE(query(QStringLiteral("SELECT DISTINCT questionId FROM tbl_question_answer UNION SELECT DISTINCT questionId"
                                  " FROM tbl_highlight UNION SELECT DISTINCT questionId FROM tbl_memo")),
             QStringList{question});
    // Each zelbi lies below 750 and 550, which is 50 short of the 800 by 600 canvas passed to
    // import().
    for (const QString &row : query(QStringLiteral("SELECT x, y FROM tbl_zelbi"))) {
        QVERIFY(row.section(QLatin1Char('|'), 0, 0).toInt() < 750);
        QVERIFY(row.section(QLatin1Char('|'), 1, 1).toInt() < 550);
    }
}

void TestQdpxImport::newRecordsFollowTheImportedIds()
{
    // Three codes with ids in different forms: the first braced, the second plain with a colour,
    // and the third a plain string whose child repeats it. The set reuses the second code's guid
    // as its own and lists the first code by its lower-case, unbraced form.
    const QString qde = QStringLiteral("<CodeBook><Codes>"
                                       "<Code guid=\"{%1}\" name=\"one\" isCodable=\"true\"/>"
                                       "<Code guid=\"%2\" name=\"two\" isCodable=\"true\" color=\"#00ff00\"/>"
                                       "<Code guid=\"code-3\" name=\"three\" isCodable=\"true\">"
                                       "<Code guid=\"code-3\" name=\"three again\" isCodable=\"true\"/></Code>"
                                       "</Codes></CodeBook>"
                                       "<Sets><Set guid=\"%2\"><MemberCode targetGUID=\"%3\"/></Set></Sets>")
                                .arg(guidA, guidB, guidA.toLower());
    const QString path = archive(QStringLiteral("ids.qdpx"), {{QStringLiteral("project.qde"), document(qde)}});
    QVERIFY(openNew());
    // A canvas too small to spread over puts every zelbi at its origin.
    QVERIFY(QDPXImporter::importQDPX(QdpxFixture::store(), path, QStringLiteral("Importer"), 50, 30));
    // With a canvas of 50 by 30 there is no room to spread, so every zelbi is placed at 0,0.
    QCOMPARE(query(QStringLiteral("SELECT DISTINCT x, y FROM tbl_zelbi")), QStringList{QStringLiteral("0|0")});
    // Codes without a colour get #ffff00; ids follow document order from 1, and the nested repeat
    // of code-3 adds no fourth row.
    QCOMPARE(query(QStringLiteral("SELECT zelbiId, title, color FROM tbl_zelbi ORDER BY zelbiId")),
             (QStringList{QStringLiteral("1|one|#ffff00"), QStringLiteral("2|two|#00ff00"), QStringLiteral("3|three|#ffff00")}));
    // A code repeated inside itself does not become its own parent.
    QCOMPARE(query(QStringLiteral("SELECT parentZelbiId FROM tbl_zelbi WHERE zelbiId = 3")), QStringList{QStringLiteral("-1")});
    // "{GUID}" and the lower-case "GUID" are one code; a set without name or description gets a title.
    QCOMPARE(query(QStringLiteral("SELECT g.levelDescription, l.zelbiId FROM tbl_level g JOIN tbl_level_zelbi l ON l.level = g.level")),
             QStringList{QStringLiteral("no description|1")});
    // The id counters continue after the imported records: three zelbis make the next zelbi id 4,
    // and the one set made group 1, so the next group id is 2.
    QCOMPARE(IdManager::instance().nextZelbiId(), 4);
    QCOMPARE(IdManager::instance().nextGroupId(), 2);
}

void TestQdpxImport::projectWithRecordsIsRefused()
{
    const QString path = archive(QStringLiteral("small.qdpx"),
                                 {{QStringLiteral("project.qde"),
                                   document(QStringLiteral("<CodeBook><Codes><Code guid=\"%1\" name=\"new\" isCodable=\"true\"/></Codes></CodeBook>").arg(guidA))}});
    // A project of kind "full" already holds records, so the import must refuse and every fact
    // must stay as it was.
    QVERIFY(m_fixture->createKind(QStringLiteral("full"), QStringLiteral("full.bzx")));
    QVERIFY(m_fixture->open(QStringLiteral("full.bzx")));
    const QStringList before = projectFacts();
    QVERIFY(!import(path));
    QCOMPARE(projectFacts(), before);
}

void TestQdpxImport::hostileArchivesFailWithoutEffect_data()
{
    QTest::addColumn<QString>("kind");
    // The message the import gives for it.
    QTest::addColumn<QString>("report");
    const auto unpacked = [](const QString &reason) {
        // Refusals at the zip level share this wording with the reader's reason in the middle.
        return QStringLiteral("The archive could not be unpacked: %1. Nothing was imported.").arg(reason);
    };
    // Builds the reason for one entry and its limit in whole MiB, e.g. a limit of 8388608 bytes
    // reads 8 MiB.
    const auto tooLarge = [&unpacked](const char *entry, qint64 limit) {
        return unpacked(QStringLiteral("\"%1\" is larger than %2 MiB when unpacked").arg(QLatin1String(entry)).arg(limit / (1024 * 1024)));
    };
    const qint64 textLimit = SourceImporter::maximumTextFileSize;
    // An internal DTD with entities that expand each other is refused as a whole before any entity
    // is expanded into a name.
    QTest::newRow("doctype") << "doctype"
                             << QStringLiteral("The archive's project.qde declares a document type, which is refused. Nothing was imported.");
    // The document is cut just before isCodable, leaving an open tag at the end of its third line,
    // where the reader reports the premature end.
    QTest::newRow("cut mid-element")
            << "cut mid-element"
            << QStringLiteral("The archive's project.qde is damaged at line 3: Premature end of document.. Nothing was imported.");
    QTest::newRow("not a zip") << "not a zip" << unpacked(QStringLiteral("it is not a zip archive"));
    QTest::newRow("no project.qde") << "no project.qde" << QStringLiteral("The archive holds no readable project.qde. Nothing was imported.");
    QTest::newRow("other root") << "other root" << QStringLiteral("The archive's project.qde is no REFI-QDA project. Nothing was imported.");
    // What the zip reader finds wrong, in plain words.
    QTest::newRow("two files of one name") << "two files of one name" << unpacked(QStringLiteral("it holds two files named \"sources/a.txt\""));
    QTest::newRow("unknown compression method")
            << "unknown compression method"
            << unpacked(QStringLiteral("\"sources/a.txt\" in it is compressed by a method the program does not know"));
    QTest::newRow("project.qde compressed by an unknown method")
            << "project.qde compressed by an unknown method"
            << unpacked(QStringLiteral("\"project.qde\" in it is compressed by a method the program does not know"));
    QTest::newRow("encrypted") << "encrypted" << unpacked(QStringLiteral("\"sources/a.txt\" in it is encrypted"));
    QTest::newRow("checksum wrong") << "checksum wrong" << unpacked(QStringLiteral("\"sources/a.txt\" in it is damaged"));
    QTest::newRow("listing damaged") << "listing damaged" << unpacked(QStringLiteral("it is damaged"));
    // A few kilobytes that would inflate to more than a text file may hold.
    QTest::newRow("source over the limit") << "source over the limit" << tooLarge("sources/big.txt", textLimit);
    QTest::newRow("document over the limit")
            << "document over the limit" << tooLarge("project.qde", QDPXImporter::maximumDocumentSize);
    QTest::newRow("size understated") << "size understated" << tooLarge("sources/big.txt", textLimit);
    // Files each within its limit, but more than all of them may be together.
    QTest::newRow("files over the total")
            << "files over the total"
            << unpacked(QStringLiteral("its files together are larger than %1 MiB when unpacked")
                                .arg(QDPXImporter::maximumUnpackedSize / (1024 * 1024)));
    QTest::newRow("text in the document over the limit")
            << "text in the document over the limit"
            << QStringLiteral("The text at line 3 of the archive's project.qde is larger than %1 MiB. Nothing was imported.")
                       .arg(textLimit / (1024 * 1024));
    // Within every size limit, but longer than the source view shows, in a file or in the document.
    const QString tooLong = QStringLiteral("The source \"long\" of the archive has %1 characters of text, more than the %2 "
                                           "characters a source's text can have. Nothing was imported.")
                                    .arg(QLocale().toString(QuestionAnswer::maximumShownLength + 1),
                                         QLocale().toString(QuestionAnswer::maximumShownLength));
    QTest::newRow("source file longer than shown") << "source file longer than shown" << tooLong;
    QTest::newRow("source content longer than shown") << "source content longer than shown" << tooLong;
    // Files within the limit, but one named by so many sources that their texts together are not.
    QTest::newRow("one file named by many sources")
            << "one file named by many sources"
            << QStringLiteral("The texts of the archive's sources and notes together are larger than %1 MiB. Nothing was imported.")
                       .arg(QDPXImporter::maximumDocumentSize / (1024 * 1024));
}

void TestQdpxImport::hostileArchivesFailWithoutEffect()
{
    QFETCH(QString, kind);
    QFETCH(QString, report);
    // A minimal valid document of one code and no sources; each kind below replaces or extends it.
    const QByteArray good = document(QStringLiteral("<CodeBook><Codes><Code guid=\"%1\" name=\"c\" isCodable=\"true\"/></Codes></CodeBook>").arg(guidA));
    // The same with a source whose text is the file given.
    const auto naming = [&good](const char *file) {
        return QByteArray(good).replace("</Project>", QStringLiteral("<Sources><TextSource guid=\"%1\" name=\"s\" plainTextPath=\"internal://%2\"/>"
                                                                     "</Sources></Project>")
                                                              .arg(guidB, QLatin1String(file))
                                                              .toUtf8());
    };
    QMap<QString, QByteArray> entries{{QStringLiteral("project.qde"), good}};
    // One byte more than a text file may hold, all the same letter, so it compresses to a small
    // entry.
    const auto overTheLimit = [] { return QByteArray(int(SourceImporter::maximumTextFileSize) + 1, 'a'); };
    // Changes to the written archive: the bytes, the entry they start in and the offset in
    // its local header (the central header's is that plus centralShift).
    QByteArray patched;
    QByteArray patchedEntry = "sources/a.txt";
    int localOffset = -1;
    int centralShift = 0;
    // Two distinct names are written and the second is renamed to the first after writing, since
    // entries come from a QMap and cannot hold one name twice.
    if (kind == QLatin1String("two files of one name")) {
        entries.insert(QStringLiteral("project.qde"), naming("a.txt"));
        entries.insert(QStringLiteral("sources/a.txt"), "first");
        entries.insert(QStringLiteral("sources/a.txu"), "second");
    } else if (kind == QLatin1String("unknown compression method") || kind == QLatin1String("encrypted")
               || kind == QLatin1String("checksum wrong") || kind == QLatin1String("listing damaged")) {
        entries.insert(QStringLiteral("project.qde"), naming("a.txt"));
        entries.insert(QStringLiteral("sources/a.txt"), "the text");
        // Method 99 (AES) in both headers, the encryption flag, or a checksum off by one.
        if (kind == QLatin1String("unknown compression method"))
            patched = QByteArray("\x63\x00", 2), localOffset = 8, centralShift = 2;
        else if (kind == QLatin1String("encrypted"))
            patched = QByteArray("\x01\x00", 2), localOffset = 6, centralShift = 2;
        else if (kind == QLatin1String("checksum wrong"))
            patched = QByteArray("\x00\x00\x00\x00", 4), localOffset = 14, centralShift = 2;
    } else if (kind == QLatin1String("project.qde compressed by an unknown method")) {
        patched = QByteArray("\x63\x00", 2), localOffset = 8, centralShift = 2;
        patchedEntry = "project.qde";
    } else if (kind == QLatin1String("doctype"))
        entries.insert(QStringLiteral("project.qde"),
                       "<?xml version=\"1.0\"?>\n<!DOCTYPE Project [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>\n"
                       "<Project name=\"&b;\"><CodeBook><Codes><Code guid=\"" + guidA.toUtf8() + "\" name=\"&b;\" isCodable=\"true\"/></Codes></CodeBook></Project>");
    else if (kind == QLatin1String("cut mid-element"))
        entries.insert(QStringLiteral("project.qde"), good.left(good.indexOf("isCodable")));
    else if (kind == QLatin1String("no project.qde"))
        entries = {{QStringLiteral("other.qde"), good}};
    else if (kind == QLatin1String("other root"))
        entries.insert(QStringLiteral("project.qde"), QByteArray(good).replace("Project", "Projekt"));
    else if (kind == QLatin1String("files over the total")) {
        // Zero-filled PDFs of 31 MiB each, one more than maximumUnpackedSize can hold: a total of
        // 1024 MiB, for instance, would take 34 of them, since 33 times 31 is 1023. Each is named
        // by a PDF source, so the import has to unpack them all.
        const QByteArray large(31 * 1024 * 1024, '\0');
        QString sources;
        for (int i = 1; i <= QDPXImporter::maximumUnpackedSize / large.size() + 1; ++i) {
            sources += QStringLiteral("<PDFSource guid=\"%1-0000-4000-8000-000000000000\" name=\"p%2\" path=\"internal://p%2.pdf\"/>")
                               .arg(i, 8, 10, QLatin1Char('0'))
                               .arg(i);
            entries.insert(QStringLiteral("sources/p%1.pdf").arg(i), large);
        }
        entries.insert(QStringLiteral("project.qde"), document(QStringLiteral("<Sources>%1</Sources>").arg(sources)));
    } else if (kind == QLatin1String("source over the limit") || kind == QLatin1String("size understated")) {
        entries.insert(QStringLiteral("project.qde"), naming("big.txt"));
        entries.insert(QStringLiteral("sources/big.txt"), overTheLimit());
    }
    else if (kind == QLatin1String("document over the limit")) {
        QByteArray large;
        // The valid document followed by a comment of maximumDocumentSize letters, so only its
        // total length breaks the limit.
        large.reserve(good.size() + int(QDPXImporter::maximumDocumentSize) + 8);
        large.append(good).append("<!--").append(int(QDPXImporter::maximumDocumentSize), 'a').append("-->");
        entries.insert(QStringLiteral("project.qde"), large);
    }
    else if (kind == QLatin1String("one file named by many sources")) {
        QString sources;
        // Each text as long as a source's may be.
        for (int i = 0; i <= QDPXImporter::maximumDocumentSize / QuestionAnswer::maximumShownLength; ++i)
            sources += QStringLiteral("<TextSource guid=\"%1-0000-4000-8000-000000000000\" name=\"s%2\" plainTextPath=\"internal://a.txt\"/>")
                               .arg(i + 1, 8, 10, QLatin1Char('0'))
                               .arg(i);
        entries.insert(QStringLiteral("project.qde"), document(QStringLiteral("<Sources>%1</Sources>").arg(sources)));
        entries.insert(QStringLiteral("sources/a.txt"), QByteArray(QuestionAnswer::maximumShownLength, 'a'));
    } else if (kind == QLatin1String("source file longer than shown")) {
        entries.insert(QStringLiteral("project.qde"),
                       document(QStringLiteral("<Sources><TextSource guid=\"%1\" name=\"long\" plainTextPath=\"internal://long.txt\"/>"
                                               "<TextSource guid=\"%2\" name=\"short\"><PlainTextContent>fine</PlainTextContent>"
                                               "</TextSource></Sources>").arg(guidA, guidB)));
        // One character more than a source's text may have, in a file the source names.
        entries.insert(QStringLiteral("sources/long.txt"), QByteArray(QuestionAnswer::maximumShownLength + 1, 'a'));
    } else if (kind == QLatin1String("source content longer than shown")) {
        // The placeholder TEXT is replaced in the encoded document by maximumShownLength + 1
        // letters, so the long text sits in PlainTextContent, after a short source that would
        // import.
        entries.insert(QStringLiteral("project.qde"),
                       document(QStringLiteral("<Sources><TextSource guid=\"%1\" name=\"short\"><PlainTextContent>fine"
                                               "</PlainTextContent></TextSource><TextSource guid=\"%2\" name=\"long\">"
                                               "<PlainTextContent>TEXT</PlainTextContent></TextSource></Sources>")
                                        .arg(guidA, guidB))
                               .replace("TEXT", QByteArray(QuestionAnswer::maximumShownLength + 1, 'a')));
    } else if (kind == QLatin1String("text in the document over the limit"))
        entries.insert(QStringLiteral("project.qde"),
                       document(QStringLiteral("<Sources><TextSource guid=\"%1\" name=\"long\"><PlainTextContent>TEXT"
                                               "</PlainTextContent></TextSource></Sources>")
                                        .arg(guidA))
                               .replace("TEXT", overTheLimit()));
    // The current counter names the archive, and openNew below advances it, so each row writes a
    // new file.
    QString path = m_fixture->path(QStringLiteral("hostile-%1.qdpx").arg(m_files));
    if (kind == QLatin1String("not a zip")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The document bytes alone, without any zip structure around them.
        file.write(good);
    } else {
        QVERIFY(QdpxFixture::writeZip(path, entries));
        // Names as written (a zip reader cleans them up when it lists them).
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Each name must occur exactly twice, in its local and its central header, so the patches
        // below hit exactly those headers.
        for (const QString &entry : entries.keys())
            QVERIFY2(bytes.count(entry.toUtf8()) == 2, qPrintable(entry));
        // The archive stays under 512 KiB even with the large entries: the excess lies in what the
        // entries unpack to, not in the file's size.
        QVERIFY(bytes.size() < 512 * 1024);
    }
    if (kind == QLatin1String("size understated"))
        QVERIFY(understateSize(path, "sources/big.txt", 100));
    if (kind == QLatin1String("two files of one name"))
        QVERIFY(patchZip(path, "sources/a.txu", "sources/a.txt"));
    if (localOffset >= 0)
        QVERIFY(patchHeaders(path, patchedEntry, localOffset, centralShift, patched));
    if (kind == QLatin1String("listing damaged"))
        QVERIFY(patchZip(path, QByteArray("PK\x01\x02", 4), QByteArray("PK\x01\x09", 4)));
    // A new empty project per row, so no row sees records left by the one before.
    QVERIFY(openNew());
    QString given;
    QStringList left;
    // What the converter makes of those PDFs does not matter here: it need not take long.
    PDFTextExtractor::setDefaultTimeLimit(1);
    const bool imported = importInOwnTemporary(path, &given, &left);
    PDFTextExtractor::setDefaultTimeLimit(PDFTextExtractor::defaultTimeLimitMs);
    QVERIFY(!imported);
    QCOMPARE(given, report);
    // Nothing of the archive stays in the temporary folder.
    QCOMPARE(left.join(QLatin1Char(' ')), QString());
    // Empty facts and an empty zelbi model show that nothing reached the database or the models.
    QCOMPARE(projectFacts(), QStringList());
    QCOMPARE(QdpxFixture::store()->zelbiModelAccess()->records().size(), 0);
}

void TestQdpxImport::oddArchivesImportExactly_data()
{
    QTest::addColumn<QByteArray>("qde");
    // The rows the query gives after the import.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("report");
    // Whether to check that the document is valid against the exchange's schema (the
    // validator takes long on a deep tree).
    QTest::addColumn<bool>("valid");

    // Expects 30,000 zelbis with ids up to 30000; the sum is 29,999 because every code but the
    // first has the previous id as parent, and the first has -1.
    QTest::newRow("30,000 nested codes")
            << nestedCodes(30000)
            << QStringLiteral("SELECT COUNT(*), SUM(parentZelbiId = zelbiId - 1), MAX(zelbiId), MIN(parentZelbiId) FROM tbl_zelbi")
            << QStringList{QStringLiteral("30000|29999|30000|-1")} << QString() << false;
    // 30,000 nested Codes elements with one code at the bottom: the grouping levels create
    // nothing, and the bottom code becomes a top-level zelbi with id 1.
    QByteArray groupings = QByteArray("<Codes>").repeated(30000) + "<Code guid=\"" + guidA.toUtf8()
                           + "\" name=\"bottom\" isCodable=\"true\"/>" + QByteArray("</Codes>").repeated(30000);
    QTest::newRow("groupings nested 30,000 deep")
            << document(QStringLiteral("<CodeBook>%1</CodeBook>").arg(QString::fromUtf8(groupings)))
            << QStringLiteral("SELECT zelbiId, parentZelbiId, title FROM tbl_zelbi") << QStringList{QStringLiteral("1|-1|bottom")}
            << QString() << false;

    // n as twelve decimal digits after a fixed prefix, e.g. 13 gives
    // 00000000-0000-4000-8000-000000000013.
    const auto guid = [](int n) { return QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')); };
    const QString notes = QStringLiteral(
            "<CodeBook><Codes><Code guid=\"%1\" name=\"Trust\" isCodable=\"true\"><NoteRef targetGUID=\"%13\"/></Code></Codes></CodeBook>"
            "<Sources><TextSource guid=\"%2\" name=\"Interview\"><PlainTextContent>We trust them mostly</PlainTextContent>"
            "<PlainTextSelection guid=\"%3\" startPosition=\"3\" endPosition=\"8\"><Coding guid=\"%4\"><CodeRef targetGUID=\"%1\"/></Coding>"
            "<NoteRef targetGUID=\"%11\"/></PlainTextSelection>"
            "<PlainTextSelection guid=\"%5\" startPosition=\"14\" endPosition=\"20\"><Coding guid=\"%6\"><CodeRef targetGUID=\"%1\"/>"
            "<NoteRef targetGUID=\"%12\"/></Coding></PlainTextSelection>"
            "<NoteRef targetGUID=\"%15\"/></TextSource></Sources>"
            "<Notes><Note guid=\"%11\" name=\"a\"><PlainTextContent>on the selection</PlainTextContent></Note>"
            "<Note guid=\"%12\"><PlainTextContent>on the coding</PlainTextContent></Note>"
            "<Note guid=\"%13\"><PlainTextContent>on the code</PlainTextContent></Note>"
            "<Note guid=\"%14\"><PlainTextContent>free-standing</PlainTextContent></Note>"
            "<Note guid=\"%15\"><PlainTextContent>on the document</PlainTextContent>"
            "<PlainTextSelection guid=\"%7\" startPosition=\"9\" endPosition=\"13\"/></Note></Notes>");
    QString filled = notes;
    // Placeholders are replaced from %15 down to %1, since replacing %1 first would turn %13 into
    // the first guid followed by a 3.
    for (int n = 15; n >= 1; --n)
        filled.replace(QStringLiteral("%%1").arg(n), guid(n));
    const QString memos = QStringLiteral("SELECT memoId, sourceId, start, length, content FROM tbl_memo ORDER BY memoId");
    // Notes on a selection or on a coding become memos over that selection (start 3 length 5,
    // start 14 length 6). A note on a code and a free-standing note become memos with source 0,
    // start 0 and length 1. The note carrying its own selection 9 to 13 becomes a memo of length 4
    // there. Only the code's note is reported.
    QTest::newRow("five notes")
            << document(filled) << memos
            << QStringList{QStringLiteral("1|1|3|5|on the selection"), QStringLiteral("2|1|14|6|on the coding"),
                           QStringLiteral("3|0|0|1|on the code"), QStringLiteral("4|0|0|1|free-standing"),
                           QStringLiteral("5|1|9|4|on the document")}
            << QStringLiteral("The archive was imported without these parts:\n- notes kept without the code they were on: 1")
            << true;

    QString others = QStringLiteral(
            "<CodeBook><Codes><Code guid=\"%1\" name=\"Trust\" isCodable=\"true\"/></Codes></CodeBook>"
            "<Sources><TextSource guid=\"%2\" name=\"Interview\"><PlainTextContent>text</PlainTextContent>"
            "<Coding guid=\"%3\"><CodeRef targetGUID=\"%1\"/><NoteRef targetGUID=\"%11\"/></Coding>"
            "<VariableValue><VariableRef targetGUID=\"%10\"/><TextValue>v</TextValue></VariableValue></TextSource>"
            "<PictureSource guid=\"%4\" name=\"photo\" path=\"internal://p.png\"/></Sources>"
            "<Notes><Note guid=\"%11\"><PlainTextContent>on the whole source</PlainTextContent>"
            "<PlainTextSelection guid=\"%5\" startPosition=\"0\" endPosition=\"2\"><Coding guid=\"%6\"><CodeRef targetGUID=\"%1\"/></Coding>"
            "</PlainTextSelection></Note></Notes>"
            "<Links><Link guid=\"%7\" originGUID=\"%1\" targetGUID=\"%2\"/><Link guid=\"%8\"/></Links>"
            "<Sets><Set guid=\"%8\" name=\"set\"><MemberCode targetGUID=\"%1\"/><MemberSource targetGUID=\"%2\"/></Set></Sets>"
            "<Graphs><Graph guid=\"%9\"/></Graphs>");
    for (int n = 11; n >= 1; --n)
        others.replace(QStringLiteral("%%1").arg(n), guid(n));
    // Each kind the project cannot hold is counted: one picture source, two links (the second has
    // no ends at all), one graph, the coding of the whole source, the coding inside the note's
    // selection, the variable value given on the source and the set's source member. The note's
    // text survives as a memo over its selection 0 to 2.
    QTest::newRow("parts the project does not take")
            << document(others) << memos << QStringList{QStringLiteral("1|1|0|2|on the whole source")}
            << QStringLiteral("The archive was imported without these parts:\n- picture, audio or video sources: 1"
                              "\n- links between items: 2\n- graphs: 1\n- codings of whole sources: 1\n- codings of notes: 1"
                              "\n- variable values given on sources: 1\n- sources and notes as set members: 1")
            << false;
}

void TestQdpxImport::oddArchivesImportExactly()
{
    QFETCH(QByteArray, qde);
    QFETCH(QString, sql);
    QFETCH(QStringList, rows);
    QFETCH(QString, report);
    QFETCH(bool, valid);
    // Rows marked valid are first checked against the exchange schema, so their expected results
    // hold for a conforming document; the schema errors are shown on failure.
    if (valid) {
        const QString errors = QdpxFixture::schemaErrors(qde);
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
    }
    const QString path = archive(QStringLiteral("odd-%1.qdpx").arg(++m_files), {{QStringLiteral("project.qde"), qde}});
    QVERIFY(openNew());
    QString given;
    QVERIFY(import(path, &given));
    QCOMPARE(given, report);
    QCOMPARE(query(sql), rows);
}

void TestQdpxImport::badPartsAreSkipped()
{
    // guidB serves as the case and as every selection and coding, so repeated identifiers among
    // those must not stop their import. The last TextSource repeats the first source's guid in
    // braces and is dropped as a second definition of it.
    const QString qde = QStringLiteral(
            "<CodeBook><Codes><Code guid=\"code-1\" name=\"first\" isCodable=\"true\"/>"
            "<Code guid=\"code-2\" name=\"second\" isCodable=\"true\"/></Codes></CodeBook>"
            "<Variables><Variable guid=\"%2\" name=\"Kind\" typeOfVariable=\"Text\"/></Variables>"
            "<Cases><Case guid=\"%1\"><VariableValue><VariableRef targetGUID=\"%2\"/><TextValue>pic</TextValue></VariableValue>"
            "<SourceRef targetGUID=\"%3\"/><SourceRef targetGUID=\"%5\"/></Case></Cases>"
            "<Sources>"
            "<TextSource guid=\"%4\" name=\"escaping\" plainTextPath=\"internal://../x\"><PlainTextContent>kept text</PlainTextContent>"
            "<PlainTextSelection guid=\"%1\" startPosition=\"0\" endPosition=\"4\"><Coding guid=\"%1\"><CodeRef targetGUID=\"code-1\"/></Coding></PlainTextSelection>"
            "<PlainTextSelection guid=\"%1\" startPosition=\"5\" endPosition=\"5\"><Coding guid=\"%1\"><CodeRef targetGUID=\"code-2\"/></Coding></PlainTextSelection>"
            "<PlainTextSelection guid=\"%1\" startPosition=\"5\" endPosition=\"9\"><Coding guid=\"%1\"><CodeRef targetGUID=\"no-such-code\"/></Coding></PlainTextSelection>"
            "</TextSource>"
            "<TextSource guid=\"%5\" name=\"lines\" plainTextPath=\"internal://lines.txt\">"
            "<PlainTextSelection guid=\"%1\" startPosition=\"10\" endPosition=\"14\"><Coding guid=\"%1\"><CodeRef targetGUID=\"code-2\"/></Coding></PlainTextSelection>"
            "<PlainTextSelection guid=\"%1\" startPosition=\"15\" endPosition=\"20\"><Coding guid=\"%1\"><CodeRef targetGUID=\"code-1\"/></Coding></PlainTextSelection>"
            "<PlainTextSelection guid=\"%1\" startPosition=\"23\" endPosition=\"27\"><Coding guid=\"%1\"><CodeRef targetGUID=\"code-2\"/></Coding></PlainTextSelection>"
            "</TextSource>"
            "<PictureSource guid=\"%3\" name=\"picture\" path=\"internal://p.png\"/>"
            "<TextSource guid=\"{%4}\" name=\"defined again\"><PlainTextContent>other</PlainTextContent></TextSource>"
            "</Sources>")
                                .arg(guidB, guidVar, guidPicture, guidA, guidSource);
    // The entry x lies outside the sources folder and is not named, while lines.txt mixes CRLF, a
    // lone CR and a character beyond U+FFFF.
    const QString path = archive(QStringLiteral("bad-parts.qdpx"),
                                 {{QStringLiteral("project.qde"), document(qde)},
                                  {QStringLiteral("x"), "outside the sources folder"},
                                  {QStringLiteral("sources/lines.txt"), "one\r\ntwo\r\nword\rthree 😀 four"}});
    QVERIFY(openNew());
    QVERIFY(import(path));
    // Only the two codes remain: the coding on a missing code and the empty selection 5 to 5 add
    // nothing.
    QCOMPARE(query(QStringLiteral("SELECT zelbiId, title FROM tbl_zelbi ORDER BY zelbiId")),
             (QStringList{QStringLiteral("1|first"), QStringLiteral("2|second")}));
    // The first source keeps its PlainTextContent though its plainTextPath points above the
    // archive; in the second, every CRLF and the lone CR become one line feed.
    QCOMPARE(query(QStringLiteral("SELECT s.title, a.answer FROM tbl_question_answer a JOIN tbl_source s ON s.sourceId = a.sourceId ORDER BY s.title")),
             (QStringList{QStringLiteral("escaping|kept text"), QStringLiteral("lines|one\ntwo\nword\nthree 😀 four")}));
    const QStringList facts = projectFacts();
    // Selections count the file's characters as written, emoji once and CRLF as two. In lines.txt,
    // 10 to 14 is "word", 15 to 20 is "three" and 23 to 27 is "four". The stored text is shorter,
    // yet each highlight covers the same words, and on the first source 0 to 4 is "kept".
    QCOMPARE(facts.filter(QStringLiteral("highlight|")),
             (QStringList{QStringLiteral("highlight|escaping|kept|first"), QStringLiteral("highlight|lines|four|second"),
                          QStringLiteral("highlight|lines|three|first"), QStringLiteral("highlight|lines|word|second")}));
    // The picture is no source here, so the case links only the text source, in the
    // importer's name since the archive lists no users.
    QCOMPARE(query(QStringLiteral("SELECT s.title, m.author FROM tbl_source_metadata m JOIN tbl_source s ON s.sourceId = m.sourceId")),
             QStringList{QStringLiteral("lines|Importer")});
    // Two sources: the picture and the repeated definition are not among them.
    QCOMPARE(count("tbl_source"), 2);
}

void TestQdpxImport::longAttributesAreCutInTheLog()
{
    const QString huge(1000000, QLatin1Char('g'));
    const QString qde = QStringLiteral("<CodeBook><Codes><Code guid=\"%1\" name=\"c\" isCodable=\"true\"/></Codes></CodeBook>"
                                       "<Sources><TextSource guid=\"%2\" name=\"s\" plainTextPath=\"internal://%1\"/></Sources>")
                                .arg(huge, guidA);
    const QString path = archive(QStringLiteral("long-attributes.qdpx"), {{QStringLiteral("project.qde"), document(qde)}});
    QVERIFY(openNew());
    MessageCapture capture;
    QVERIFY(import(path));
    // The code with the huge guid is still imported.
    QCOMPARE(count("tbl_zelbi"), 1);
    // The identifier and the path are logged, each by its start and its length only.
    QVERIFY(capture.contains(QStringLiteral("(1000000 characters)")));
    QVERIFY(capture.contains(QStringLiteral("(1000011 characters)")));
    // No captured line may reach 2,000 characters; on failure only its first 300 are printed.
    for (const QString &line : capture.messages())
        QVERIFY2(line.size() < 2000, qPrintable(line.left(300)));
}

void TestQdpxImport::anotherToolsStyle()
{
    // Identifiers in braces and upper case, as the archive writes them throughout. The source's
    // modifyingUser names the user without braces, the selection's with them, and the source file
    // takes the source's guid without braces as its name.
    const QString code = QStringLiteral("{%1}").arg(guidA.toUpper());
    const QString qde = QStringLiteral(
            "<Users><User guid=\"{%6}\" name=\"Zoe\"/></Users>"
            "<CodeBook><Codes><Code guid=\"%1\" name=\"Theme\" isCodable=\"true\" color=\"#AABBCC\">"
            "<Description>About it</Description><Code guid=\"{%5}\" name=\"Sub\" isCodable=\"false\"/></Code></Codes></CodeBook>"
            "<Variables><Variable guid=\"%2\" name=\"Age\" typeOfVariable=\"Integer\"/>"
            "<Variable guid=\"{%7}\" name=\"Consent\" typeOfVariable=\"Boolean\"/></Variables>"
            "<Cases><Case guid=\"{%6}\"><VariableValue><VariableRef targetGUID=\"%2\"/><IntegerValue>42</IntegerValue></VariableValue>"
            "<VariableValue><VariableRef targetGUID=\"{%7}\"/><BooleanValue>true</BooleanValue></VariableValue>"
            "<SourceRef targetGUID=\"%3\"/></Case></Cases>"
            "<Sources><TextSource guid=\"%3\" name=\"Interview\" plainTextPath=\"internal://%4.txt\" modifyingUser=\"%6\">"
            "<PlainTextSelection guid=\"{%6}\" startPosition=\"7\" endPosition=\"12\" modifyingUser=\"{%6}\">"
            "<Coding guid=\"{%6}\"><CodeRef targetGUID=\"%1\"/></Coding></PlainTextSelection>"
            "<PlainTextSelection guid=\"{%6}\" startPosition=\"14\" endPosition=\"17\">"
            "<Coding guid=\"{%6}\"><CodeRef targetGUID=\"{%5}\"/></Coding></PlainTextSelection>"
            "</TextSource></Sources>"
            "<Links><Link guid=\"{%6}\" originGUID=\"%1\" targetGUID=\"%3\"/></Links>"
            "<Graphs/><Description>A project</Description>")
                                .arg(code, guidVar, guidSource.toUpper(), guidSource.mid(1, 36).toUpper(), guidB.toUpper(),
                                     QStringLiteral("7d9f1b3c-5e7a-4c9e-8b1d-3f5a7c9e1b3d"), guidB.left(35) + QStringLiteral("f"));
    // The text file starts with a UTF-8 byte order mark and uses CRLF line ends.
    const QString path = archive(QStringLiteral("other-tool.qdpx"),
                                 {{QStringLiteral("project.qde"), document(qde)},
                                  {QStringLiteral("sources/%1.txt").arg(guidSource.mid(1, 36).toUpper()),
                                   "\xEF\xBB\xBFHello\r\nworld\r\nand more"}});
    QVERIFY(openNew());
    QVERIFY(import(path));
    const QStringList facts = projectFacts();
    // The mark is dropped and each CRLF becomes a line feed. Selections count the file without the
    // mark but with both characters of each CRLF, so 7 to 12 is "world" and 14 to 17 is "and".
    QVERIFY2(facts.contains(QStringLiteral("text|Interview|Hello\nworld\nand more")), qPrintable(facts.join(QLatin1Char('\n'))));
    QCOMPARE(facts.filter(QStringLiteral("highlight|")),
             (QStringList{QStringLiteral("highlight|Interview|and|Sub"), QStringLiteral("highlight|Interview|world|Theme")}));
    // Integer and Boolean variable values become single-choice metadata holding their text, 42 and
    // true.
    QCOMPARE(facts.filter(QStringLiteral("metadata|")),
             (QStringList{QStringLiteral("metadata|Interview|Age|42|0"), QStringLiteral("metadata|Interview|Consent|true|0")}));
    // The non-codable sub-code is still imported, under its parent with the default colour; the
    // parent's colour is lowered to #aabbcc and its Description becomes the description.
    QVERIFY(facts.contains(QStringLiteral("zelbi|Sub|#ffff00||Theme")));
    QVERIFY(facts.contains(QStringLiteral("zelbi|Theme|#aabbcc|About it|-")));
    // Source and metadata carry the name of the user the archive lists, not the importer's name.
    QCOMPARE(query(QStringLiteral("SELECT author FROM tbl_source")), QStringList{QStringLiteral("Zoe")});
    QCOMPARE(query(QStringLiteral("SELECT DISTINCT author FROM tbl_source_metadata")), QStringList{QStringLiteral("Zoe")});
}

void TestQdpxImport::pdfSourceTextComesFromTheConverter()
{
    // The test needs the external converter and is skipped where none is installed.
    if (PDFTextExtractor::defaultConverterPath().isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        QPainter painter(&writer);
        QFont font = painter.font();
        font.setPointSize(24);
        painter.setFont(font);
        painter.drawText(QPointF(500, 1000), QStringLiteral("hello pdf world"));
    }
    // The selection 6 to 9 counts into the converter's text "hello pdf world", where it covers
    // "pdf".
    const QString qde = QStringLiteral(
            "<CodeBook><Codes><Code guid=\"%1\" name=\"c\" isCodable=\"true\"/></Codes></CodeBook>"
            "<Sources><PDFSource guid=\"%2\" name=\"Scan\" path=\"internal://scan.pdf\">"
            "<Representation guid=\"%3\"/>"
            "<PlainTextSelection guid=\"%3\" startPosition=\"6\" endPosition=\"9\"><Coding guid=\"%3\"><CodeRef targetGUID=\"%1\"/></Coding></PlainTextSelection>"
            "</PDFSource></Sources>")
                                .arg(guidA, guidB, guidPicture);
    const QString path = archive(QStringLiteral("pdf.qdpx"), {{QStringLiteral("project.qde"), document(qde)},
                                                              {QStringLiteral("sources/scan.pdf"), pdf}});
    QVERIFY(openNew());
    QString report;
    QStringList left;
    QVERIFY(importInOwnTemporary(path, &report, &left));
    // An empty report: nothing of the archive was left out.
    QCOMPARE(report, QString());
    // The PDF was on disk for its converter only.
    QCOMPARE(left, QStringList());
    QCOMPARE(projectFacts().filter(QStringLiteral("highlight|")), QStringList{QStringLiteral("highlight|Scan|pdf|c")});
    // The source's answer holds exactly the text the converter gave.
    QCOMPARE(plainAnswers().value(1), QStringLiteral("hello pdf world"));
}

void TestQdpxImport::failedWriteKeepsNothing()
{
    const QString name = QStringLiteral("roundtrip-source.bzx");
    QVERIFY(m_fixture->files().create(name, true));
    QVERIFY(m_fixture->files().exec(name, QString::fromUtf8(roundTripScript)));
    QVERIFY(m_fixture->open(name));
    const QString target = m_fixture->path(QStringLiteral("to-fail.qdpx"));
    QVERIFY(QDPXExporter::exportQDPX(QdpxFixture::store(), target));

    QVERIFY(openNew());
    // Groups are written last but one: everything before them has to go again.
    QSqlQuery refuse(RecordConnection::resolve(QSqlDatabase()));
    // The trigger aborts the first insert into tbl_level, after zelbis, sources, answers,
    // highlights, memos and metadata were already written by the same import.
    QVERIFY(refuse.exec(QStringLiteral("CREATE TRIGGER refuse_groups BEFORE INSERT ON tbl_level"
                                       " BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    QVERIFY(!import(target));
    // Each table is empty again, including those written before the groups were refused.
    for (const char *table : {"tbl_zelbi", "tbl_source", "tbl_question_answer", "tbl_highlight", "tbl_memo",
                              "tbl_source_metadata_key", "tbl_source_metadata_value", "tbl_source_metadata", "tbl_level"})
        QVERIFY2(count(table) == 0, table);
    BZXFile *store = QdpxFixture::store();
    // The models learn of the rollback through events, so events are processed until the four
    // checked models hold no records or the generous wait runs out.
    QVERIFY(QTest::qWaitFor([store] {
        QCoreApplication::processEvents();
        return store->zelbiModelAccess()->records().isEmpty() && store->sourceModelAccess()->records().isEmpty()
               && store->sourceMetadataKeyModelAccess()->records().isEmpty()
               && store->sourceMetadataModelAccess()->records().isEmpty();
    }, TestWaits::generousMs));
    // The id counters are back at 1, so the ids handed out during the failed import are not
    // skipped by later records.
    QCOMPARE(IdManager::instance().nextZelbiId(), 1);
    QCOMPARE(IdManager::instance().nextSourceId(), 1);
}

// Subtitles and notes about markup hold "<i>" or "<body ...>" as text: it stays text, and a
// coding covers the words it was made on.
void TestQdpxImport::tagLikeSourceTextStaysText()
{
    // The text has no characters beyond U+FFFF, so the indexOf position is both a code-point and a
    // UTF-16 position; 11 is the length of "CODED WORDS".
    const QString text = QStringLiteral("<i>Hello</i> and <body temperature>: CODED WORDS here.");
    const int start = text.indexOf(QStringLiteral("CODED WORDS"));
    const QString qde = QStringLiteral(
            "<CodeBook><Codes><Code guid=\"%1\" name=\"Theme\" isCodable=\"true\"/></Codes></CodeBook>"
            "<Sources><TextSource guid=\"%2\" name=\"Subtitles\" plainTextPath=\"internal://%3.txt\">"
            "<PlainTextSelection guid=\"%4\" startPosition=\"%5\" endPosition=\"%6\">"
            "<Coding guid=\"%4\"><CodeRef targetGUID=\"%1\"/></Coding></PlainTextSelection>"
            "</TextSource></Sources>")
                                .arg(guidA, guidSource, guidSource.mid(1, 36), guidPicture)
                                .arg(start)
                                .arg(start + 11);
    const QString path = archive(QStringLiteral("tags.qdpx"),
                                 {{QStringLiteral("project.qde"), document(qde)},
                                  {QStringLiteral("sources/%1.txt").arg(guidSource.mid(1, 36)), text.toUtf8()}});
    QVERIFY(openNew());
    QVERIFY(import(path));
    const QStringList facts = projectFacts();
    QVERIFY2(facts.contains(QStringLiteral("text|Subtitles|") + text), qPrintable(facts.join(QLatin1Char('\n'))));
    QCOMPARE(facts.filter(QStringLiteral("highlight|")), QStringList{QStringLiteral("highlight|Subtitles|CODED WORDS|Theme")});
    const QuestionAnswer stored = QuestionAnswer::findAll().value(0);
    // Stored in the body with each such "<" kept from starting a tag, as every reader of the
    // markup reads it.
    QCOMPARE(stored.answer(), QuestionAnswer::storedPlainText(text));
    // The stored answer is markup rather than plain text, yet its content text and shown length
    // match the file's text exactly.
    QVERIFY(!stored.isPlainText());
    QCOMPARE(AnswerMarkup::contentText(stored.answer()), text);
    QCOMPARE(stored.shownLength(), text.length());
}

// Another program writes its sources folder "Sources"; positions count code points, the
// stored text UTF-16 units, and many characters here lie beyond U+FFFF.
void TestQdpxImport::sourcesFolderInAnyLetterCase_data()
{
    // The folder of the files in the archive, and what the paths give after "internal://"
    // before the file name.
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("prefix");
    // The plain rows put the files in the folder with its name in three letter cases, while the
    // paths name no folder before the file.
    QTest::newRow("Sources") << QStringLiteral("Sources/") << QString();
    QTest::newRow("SOURCES") << QStringLiteral("SOURCES/") << QString();
    QTest::newRow("sources") << QStringLiteral("sources/") << QString();
    // Files lie one folder deeper in mixed case, while the paths name that folder in lower case.
    QTest::newRow("a folder below, in another case") << QStringLiteral("Sources/Interviews/") << QStringLiteral("interviews/");
}

void TestQdpxImport::sourcesFolderInAnyLetterCase()
{
    QFETCH(QString, folder);
    QFETCH(QString, prefix);
    // The words include flags and a joined family of several code points each, and characters
    // beyond U+FFFF, so code-point and UTF-16 positions differ almost everywhere.
    const QStringList words = QString::fromUtf8("we trust 😀 them 𝄞 mostly 🇧🇪 yes 𠀋 naïve — ok 👩‍👩‍👧 end").split(QLatin1Char(' '));
    const QStringList codes{QStringLiteral("Trust"), QStringLiteral("Doubt"), QStringLiteral("Joy"), QStringLiteral("Place"),
                            QStringLiteral("Music")};
    // kind keeps the identifier sets apart: 1 for codes, 2 for sources, 3 for selections and 4 for
    // codings; e.g. guid(3, 12) is 00000003-0000-4000-8000-000000000012.
    const auto guid = [](int kind, int n) {
        return QStringLiteral("%1-0000-4000-8000-%2").arg(kind, 8, 10, QLatin1Char('0')).arg(n, 12, 10, QLatin1Char('0'));
    };
    QString qde = QStringLiteral("<CodeBook><Codes>");
    for (int c = 0; c < codes.size(); ++c)
        qde += QStringLiteral("<Code guid=\"%1\" name=\"%2\" isCodable=\"true\"/>").arg(guid(1, c), codes.at(c));
    qde += QStringLiteral("</Codes></CodeBook><Sources>");
    QMap<QString, QByteArray> entries;
    QStringList texts;
    QStringList highlights;
    int selection = 0;
    for (int s = 0; s < 10; ++s) {
        QString text;
        // Eighty words per source, chosen by (w * 7 + s * 3) modulo the word count so each source
        // differs, with a line feed after every ninth word.
        for (int w = 0; w < 80; ++w)
            text += words.at((w * 7 + s * 3) % words.size()) + QLatin1Char(w % 9 == 8 ? '\n' : ' ');
        const QVector<uint> points = text.toUcs4();
        const QString title = QStringLiteral("Interview %1").arg(s + 1);
        qde += QStringLiteral("<TextSource guid=\"%1\" name=\"%2\" plainTextPath=\"internal://%3%1.txt\">").arg(guid(2, s), title, prefix);
        for (int c = 0; c < 30; ++c) {
            // Start and end are code-point positions, with start at least 25 below the text's
            // length and spans of 1 to 24 code points. Source 0, coding 0 gives start 0 and end 1,
            // while source 1, coding 2 gives end = start + 4, since (26 + 1) % 24 is 3.
            const int start = (c * 37 + s * 11) % (points.size() - 25);
            const int end = start + 1 + (c * 13 + s) % 24;
            const int code = (c + s) % codes.size();
            ++selection;
            qde += QStringLiteral("<PlainTextSelection guid=\"%1\" startPosition=\"%2\" endPosition=\"%3\"><Coding guid=\"%4\">"
                                  "<CodeRef targetGUID=\"%5\"/></Coding></PlainTextSelection>")
                           .arg(guid(3, selection))
                           .arg(start)
                           .arg(end)
                           .arg(guid(4, selection), guid(1, code));
            // The expected words are cut from the code points with fromUcs4, independent of any
            // mapping to UTF-16 the importer makes.
            highlights += QStringLiteral("highlight|%1|%2|%3").arg(title, QString::fromUcs4(points.constData() + start, end - start), codes.at(code));
        }
        qde += QStringLiteral("</TextSource>");
        entries.insert(folder + guid(2, s) + QStringLiteral(".txt"), text.toUtf8());
        texts += QStringLiteral("text|%1|%2").arg(title, text);
    }
    qde += QStringLiteral("</Sources>");
    entries.insert(QStringLiteral("project.qde"), document(qde));
    const QString path = archive(QStringLiteral("folder-%1.qdpx").arg(++m_files), entries);
    QVERIFY(openNew());
    QString report;
    QStringList left;
    QVERIFY(importInOwnTemporary(path, &report, &left));
    QCOMPARE(report, QString());
    QCOMPARE(left, QStringList());
    const QStringList facts = projectFacts();
    texts.sort();
    highlights.sort();
    // Ten sources of 30 codings each.
    QCOMPARE(highlights.size(), 300);
    // Each text as its file has it, each coding on the code points of its selection.
    QCOMPARE(facts.filter(QRegularExpression(QStringLiteral("^text\\|"))), texts);
    QCOMPARE(facts.filter(QRegularExpression(QStringLiteral("^highlight\\|"))), highlights);
}

// A source whose text the archive does not hold is left out with its codings and named in
// the report; the file a path outside the archive names is never read.
void TestQdpxImport::sourcesOutsideTheArchiveAreLeftOut_data()
{
    QTest::addColumn<QString>("element");  // of the source
    QTest::addColumn<QString>("path");
    // A real file outside the archive, which two rows name by absolute path and one by file URL;
    // the data function runs after initTestCase, so m_tmp is already set.
    const QString outside = QDir(m_tmp.path()).filePath(QStringLiteral("outside.txt"));
    QTest::newRow("absolute path") << "TextSource" << outside;
    QTest::newRow("file url") << "TextSource" << QUrl::fromLocalFile(outside).toString();
    QTest::newRow("internal, parent folder") << "TextSource" << QStringLiteral("internal://../outside.txt");
    QTest::newRow("internal, absolute") << "TextSource" << QStringLiteral("internal://") + outside;
    QTest::newRow("missing") << "TextSource" << QStringLiteral("internal://missing.txt");
    QTest::newRow("PDF, parent folder") << "PDFSource" << QStringLiteral("internal://../outside.txt");
}

void TestQdpxImport::sourcesOutsideTheArchiveAreLeftOut()
{
    QFETCH(QString, element);
    QFETCH(QString, path);
    // The file holds words of its own, so reading it would show in the facts.
    QFile outside(QDir(m_tmp.path()).filePath(QStringLiteral("outside.txt")));
    QVERIFY(outside.open(QIODevice::WriteOnly));
    outside.write("words from outside the archive");
    outside.close();
    // The same coding, 0 to 5 on the one code, is placed on both sources; only the kept source's
    // copy may survive.
    const QString coding = QStringLiteral("<PlainTextSelection guid=\"%1\" startPosition=\"0\" endPosition=\"5\"><Coding guid=\"%1\">"
                                          "<CodeRef targetGUID=\"%2\"/></Coding></PlainTextSelection>")
                                   .arg(guidPicture, guidA);
    // The case links both sources, and its value must reach only the kept one. The lost source's
    // path goes into plainTextPath for a text source and path for a PDF, HTML-escaped for the
    // attribute.
    const QString qde = QStringLiteral(
            "<CodeBook><Codes><Code guid=\"%1\" name=\"c\" isCodable=\"true\"/></Codes></CodeBook>"
            "<Variables><Variable guid=\"%2\" name=\"Kind\" typeOfVariable=\"Text\"/></Variables>"
            "<Cases><Case guid=\"%2\"><VariableValue><VariableRef targetGUID=\"%2\"/><TextValue>v</TextValue></VariableValue>"
            "<SourceRef targetGUID=\"%3\"/><SourceRef targetGUID=\"%4\"/></Case></Cases>"
            "<Sources><TextSource guid=\"%3\" name=\"kept\" plainTextPath=\"internal://kept.txt\">%5</TextSource>"
            "<%6 guid=\"%4\" name=\"lost\" %7=\"%8\">%5</%6></Sources>")
                                .arg(guidA, guidVar, guidB, guidSource, coding, element,
                                     element == QLatin1String("PDFSource") ? QStringLiteral("path") : QStringLiteral("plainTextPath"),
                                     path.toHtmlEscaped());
    // The archive also holds an outside.txt at its top level, which no path may reach; the report
    // counts it as an unnamed file.
    const QString zip = archive(QStringLiteral("outside-%1.qdpx").arg(++m_files),
                                {{QStringLiteral("project.qde"), document(qde)},
                                 {QStringLiteral("Sources/kept.txt"), "kept words"},
                                 {QStringLiteral("outside.txt"), "words in the archive, outside its sources"}});
    QVERIFY(openNew());
    QString report;
    QStringList left;
    QVERIFY(importInOwnTemporary(zip, &report, &left));
    // The report quotes the path exactly as the document writes it.
    QCOMPARE(report, QStringLiteral("The archive was imported without these parts:\n- source \"lost\" and its codings: its text \"%1\" is "
                                    "not in the archive\n- files of the archive that project.qde does not name: 1")
                             .arg(path));
    QCOMPARE(left, QStringList());
    // The kept coding covers "kept " (0 to 5 of "kept words"), and no words from either
    // outside.txt reached the project.
    QCOMPARE(projectFacts(), (QStringList{QStringLiteral("highlight|kept|kept |c"), QStringLiteral("metadata|kept|Kind|v|0"),
                                          QStringLiteral("source|kept"), QStringLiteral("text|kept|kept words"),
                                          QStringLiteral("zelbi|c|#ffff00||-")}));
    QCOMPARE(count("tbl_highlight"), 1);
    QCOMPARE(count("tbl_source_metadata"), 1);
}

// The report goes into a message box: past a screenful of sources the rest are counted.
void TestQdpxImport::manyLeftOutSourcesAreCounted()
{
    QString sources;
    QString expected = QStringLiteral("The archive was imported without these parts:");
    // Twenty-five sources without files; the fixed count of 5 in the last line holds only while
    // maximumSourcesNamed is 20.
    for (int i = 1; i <= 25; ++i) {
        sources += QStringLiteral("<TextSource guid=\"%1-0000-4000-8000-000000000000\" name=\"s%2\" plainTextPath=\"internal://%2.txt\"/>")
                           .arg(i, 8, 10, QLatin1Char('0'))
                           .arg(i);
        if (i <= QDPXImporter::maximumSourcesNamed)
            expected += QStringLiteral("\n- source \"s%1\" and its codings: its text \"internal://%1.txt\" is not in the archive").arg(i);
    }
    expected += QStringLiteral("\n- further sources and their codings whose texts are not in the archive: 5");
    const QString path = archive(QStringLiteral("many-missing.qdpx"),
                                 {{QStringLiteral("project.qde"), document(QStringLiteral("<Sources>%1</Sources>").arg(sources))}});
    QVERIFY(openNew());
    QString report;
    QVERIFY(import(path, &report));
    QCOMPARE(report, expected);
    // None of the sources is created.
    QCOMPARE(count("tbl_source"), 0);
}

// Files the project document does not name are never unpacked, however large they are or
// wherever their names point.
void TestQdpxImport::unnamedFilesAreNeverUnpacked_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("files");
    QTest::newRow("parent entry") << "parent entry" << 1;
    QTest::newRow("absolute entry") << "absolute entry" << 1;
    // A few megabytes that would inflate to nearly 2 GB.
    QTest::newRow("64 files of 31 MiB") << "64 files of 31 MiB" << 64;
}

void TestQdpxImport::unnamedFilesAreNeverUnpacked()
{
    QFETCH(QString, kind);
    QFETCH(int, files);
    const QString escapeName = QStringLiteral("escaped-%1").arg(++m_files);
    QMap<QString, QByteArray> entries{
            {QStringLiteral("project.qde"),
             document(QStringLiteral("<CodeBook><Codes><Code guid=\"%1\" name=\"c\" isCodable=\"true\"/></Codes></CodeBook>").arg(guidA))}};
    if (kind == QLatin1String("parent entry")) {
        // The entry's name climbs out of whatever folder it might be unpacked into.
        entries.insert(QStringLiteral("../") + escapeName, "outside");
    } else if (kind == QLatin1String("absolute entry")) {
        // The entry's name is an absolute path inside m_tmp.
        entries.insert(QDir(m_tmp.path()).filePath(escapeName), "outside");
    } else {
        // Zeros compress so far that 64 files of 31 MiB, 1,984 MiB unpacked, fit under the 4 MiB
        // checked below.
        const QByteArray large(31 * 1024 * 1024, '\0');
        for (int i = 0; i < files; ++i)
            entries.insert(QStringLiteral("media/clip-%1.bin").arg(i, 2, 10, QLatin1Char('0')), large);
    }
    const QString path = archive(QStringLiteral("unnamed-%1.qdpx").arg(m_files), entries);
    QVERIFY(!path.isEmpty());
    QVERIFY(QFileInfo(path).size() < 4 * 1024 * 1024);
    QVERIFY(openNew());
    QString report;
    QStringList left;
    QVERIFY(importInOwnTemporary(path, &report, &left));
    // The import succeeds with its one code and only counts the unnamed files.
    QCOMPARE(report, QStringLiteral("The archive was imported without these parts:\n- files of the archive that project.qde does not name: %1")
                             .arg(files));
    QCOMPARE(left, QStringList());
    QCOMPARE(projectFacts(), QStringList{QStringLiteral("zelbi|c|#ffff00||-")});
    // Nothing landed beside or above the temporary folders.
    QVERIFY(!QFile::exists(QDir(m_tmp.path()).filePath(escapeName)));
    QVERIFY(!QFile::exists(QDir(m_tmp.path()).filePath(QStringLiteral("../") + escapeName)));
}

void TestQdpxImport::internalPathsStayInTheArchive_data()
{
    QTest::addColumn<QString>("path");
    // The file it names; empty for none.
    QTest::addColumn<QString>("entry");
    // Both sources/a.txt and Sources/a.txt exist, and the lower-case folder is chosen.
    QTest::newRow("this program's folder first") << "internal://a.txt" << "sources/a.txt";
    QTest::newRow("another case of the folder") << "internal://b.txt" << "Sources/b.txt";
    QTest::newRow("folders below in any case") << "internal://Deep/Er/c.txt" << "SOURCES/deep/eR/c.txt";
    // Folder names match in any case, file names only exactly.
    QTest::newRow("the file name's case counts") << "internal://B.txt" << "";
    QTest::newRow("scheme in capitals") << "INTERNAL://a.txt" << "sources/a.txt";
    QTest::newRow("parent folder") << "internal://../top.txt" << "";
    // A path that climbs out and back into the folder is still refused.
    QTest::newRow("parent folder within") << "internal://Deep/../a.txt" << "";
    QTest::newRow("absolute") << "internal:///top.txt" << "";
    // An empty segment refuses the path although the file exists.
    QTest::newRow("empty part") << "internal://Deep//Er/c.txt" << "";
    QTest::newRow("backslash") << "internal://..\\top.txt" << "";
    QTest::newRow("file url") << "file:///top.txt" << "";
    QTest::newRow("plain path") << "top.txt" << "";
    // sources/Deep/ exists only as a folder entry, which names no file.
    QTest::newRow("a folder") << "internal://Deep" << "";
    QTest::newRow("missing") << "internal://none.txt" << "";
}

void TestQdpxImport::internalPathsStayInTheArchive()
{
    QFETCH(QString, path);
    QFETCH(QString, entry);
    // Two a.txt entries in folders differing only in case, a top.txt outside the folder, a file in
    // mixed-case folders and a folder entry.
    const QString zip = archive(QStringLiteral("paths.qdpx"), {{QStringLiteral("top.txt"), "t"},
                                                               {QStringLiteral("Sources/a.txt"), "second"},
                                                               {QStringLiteral("sources/a.txt"), "first"},
                                                               {QStringLiteral("Sources/b.txt"), "b"},
                                                               {QStringLiteral("SOURCES/deep/eR/c.txt"), "c"},
                                                               {QStringLiteral("sources/Deep/"), QByteArray()}});
    // internalEntry maps a document path to the entry it names, or to an empty string for none;
    // the 1024-byte limit does not matter since nothing is read.
    QdpxArchive::Reader reader(1024);
    QString error;
    QVERIFY2(reader.open(zip, &error), qPrintable(error));
    QCOMPARE(reader.internalEntry(path), entry);
}

void TestQdpxImport::readsAreBoundedInAll()
{
    // Three entries of 1.5 MiB each, read under a total of 3 MiB.
    const QByteArray part(3 * 512 * 1024, 'x');
    const QString zip = archive(QStringLiteral("bounded.qdpx"),
                                {{QStringLiteral("a"), part}, {QStringLiteral("b"), part}, {QStringLiteral("c"), part}});
    QdpxArchive::Reader reader(3 * 1024 * 1024);
    QString error;
    QVERIFY(reader.open(zip, &error));
    QCOMPARE(reader.files(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    QByteArray data;
    QVERIFY(reader.read(QStringLiteral("a"), 2 * 1024 * 1024, &data, &error));
    QCOMPARE(data, part);
    // The refused read of b does not use up the total, as the next read of b at 2 MiB still
    // succeeds.
    QVERIFY(!reader.read(QStringLiteral("b"), 1024 * 1024, &data, &error));
    QCOMPARE(error, QStringLiteral("\"b\" is larger than 1 MiB when unpacked"));
    QVERIFY(reader.read(QStringLiteral("b"), 2 * 1024 * 1024, &data, &error));
    // a and b together come to exactly 3 MiB, which the total still allows; c would bring it to
    // 4.5 MiB.
    QVERIFY(!reader.read(QStringLiteral("c"), 2 * 1024 * 1024, &data, &error));
    QCOMPARE(error, QStringLiteral("its files together are larger than 3 MiB when unpacked"));
    // A refused read leaves data empty, not holding b's bytes from before.
    QCOMPARE(data, QByteArray());
    // A new archive starts a new total.
    QVERIFY(reader.open(zip, &error));
    QVERIFY(reader.read(QStringLiteral("c"), 2 * 1024 * 1024, &data, &error));
}

// Sizes and offsets in Zip64 fields, as writers give them for large archives (this one was
// written by Python's zipfile with its Zip64 thresholds lowered to one byte).
void TestQdpxImport::zip64ListingIsRead()
{
    const QByteArray zip64 = QByteArray::fromBase64(
            "UEsDBC0AAAAIAKcSj10TOqs7//////////8NABQAc291cmNlcy9hLnR4dAEAEAAhAAAAAAAAABAAAAAAAAAAq8osMDNRKEmtKFGo"
            "wsoEAFBLAwQtAAAACACnEo9daREftv//////////BQAUAGIudHh0AQAQAAYAAAAAAAAACAAAAAAAAAArTk3Oz0sBAFBLAQItAy0A"
            "AAAIAKcSj10TOqs7//////////8NABQAAAAAAAAAAACAAQAAAABzb3VyY2VzL2EudHh0AQAQACEAAAAAAAAAEAAAAAAAAABQSwEC"
            "LQMtAAAACACnEo9daREftv//////////BQAcAAAAAAAAAAAAgAH/////Yi50eHQBABgABgAAAAAAAAAIAAAAAAAAAE8AAAAAAAAA"
            "UEsGBiwAAAAAAAAALQAtAAAAAAAAAAAAAgAAAAAAAAACAAAAAAAAAJ4AAAAAAAAAjgAAAAAAAABQSwYHAAAAACwBAAAAAAAAAQAA"
            "AFBLBQYAAAAAAgACAJ4AAACOAAAAAAA=");
    const QString path = m_fixture->path(QStringLiteral("zip64.qdpx"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(zip64), zip64.size());
    file.close();
    // The reader finds sources/a.txt through the internal path, and both reads succeed, though the
    // sizes live only in the Zip64 extra fields.
    QdpxArchive::Reader reader(1024);
    QString error;
    QVERIFY2(reader.open(path, &error), qPrintable(error));
    QCOMPARE(reader.internalEntry(QStringLiteral("internal://a.txt")), QStringLiteral("sources/a.txt"));
    QByteArray data;
    QVERIFY2(reader.read(QStringLiteral("sources/a.txt"), 1024, &data, &error), qPrintable(error));
    QCOMPARE(data, QByteArray("zip64 text zip64 text zip64 text "));
    QVERIFY2(reader.read(QStringLiteral("b.txt"), 1024, &data, &error), qPrintable(error));
    QCOMPARE(data, QByteArray("second"));
}

namespace {

// The largest resident size the process has had, in KiB (Linux); -1 where unknown.
qint64 peakResidentKiB()
{
    // Reads the VmHWM line, e.g. "VmHWM:   51234 kB", whose first number after the label is the
    // value; a missing file or line gives -1 so the check is skipped.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

} // namespace

void TestQdpxImport::zip64RecordInTheDirectoryIsDamage()
{
    // A Zip64 end record placed among the central headers, claiming a record of 1.5 GB: the
    // zip library, handed such a directory, allocates and fills what the record claims.
    const QString path = archive(QStringLiteral("zip64-inside.qdpx"), {{QStringLiteral("sources/a.txt"), "text"}});
    QVERIFY(!path.isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    // The end-of-central-directory record is found by its signature from the back; its directory
    // size sits at offset 12 and the directory's start at 16.
    const int end = bytes.lastIndexOf(QByteArray("PK\x05\x06", 4));
    QVERIFY(end > 0);
    // Little-endian readers and writers for the zip fields.
    const auto u32 = [&bytes](int at) {
        return quint32(quint8(bytes[at])) | quint32(quint8(bytes[at + 1])) << 8 | quint32(quint8(bytes[at + 2])) << 16
               | quint32(quint8(bytes[at + 3])) << 24;
    };
    const auto le = [](quint64 value, int size) {
        QByteArray out;
        for (int i = 0; i < size; ++i)
            out.append(char((value >> (8 * i)) & 0xff));
        return out;
    };
    const quint32 directorySize = u32(end + 12);
    const quint32 directoryOffset = u32(end + 16);
    // The directory must end exactly where the end record starts, so the new record can go between
    // them.
    QCOMPARE(directoryOffset + directorySize, quint32(end));
    QByteArray record("PK\x06\x06", 4);
    // A Zip64 end record: signature, a claimed record size of 1500 MiB, 45 in both version fields,
    // disk numbers 0, one entry on this disk and in all, then the real directory size and offset.
    record += le(1500ull * 1024 * 1024, 8) + le(45, 2) + le(45, 2) + le(0, 4) + le(0, 4) + le(1, 8) + le(1, 8)
              + le(directorySize, 8) + le(directoryOffset, 8);
    QCOMPARE(record.size(), 56);
    // Inserted right before the end record, whose directory-size field, now 56 bytes further on,
    // counts the record in, so it lies inside the directory the reader walks.
    bytes.insert(end, record);
    bytes.replace(end + record.size() + 12, 4, le(directorySize + quint32(record.size()), 4));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
    file.close();

    // The reader must refuse the archive while the peak grows by less than 256 MiB, far short of
    // the 1500 MiB the record claims.
    const qint64 before = peakResidentKiB();
    QdpxArchive::Reader reader(QDPXImporter::maximumUnpackedSize);
    QString error;
    QVERIFY(!reader.open(path, &error));
    QCOMPARE(error, QStringLiteral("it is damaged"));
    if (before >= 0)
        QVERIFY2(peakResidentKiB() - before < 256 * 1024, qPrintable(QStringLiteral("%1 KiB more at the peak").arg(peakResidentKiB() - before)));
}

// However often it is read, an entry is inflated once: what it gave the first time is
// given again.
void TestQdpxImport::anEntryIsInflatedOnce()
{
    // One million bytes, a multiple of five as emptyBlocks needs: 200,000 empty blocks.
    const int packed = 1000 * 1000;
    const QByteArray stand = placeholder(packed, 1);
    // The empty entry is stored, so its placeholder appears verbatim for fillWithEmptyBlocks to
    // replace.
    const QString path = archive(QStringLiteral("empty-blocks.qdpx"),
                                 {{QStringLiteral("sources/empty.txt"), stand}, {QStringLiteral("sources/a.txt"), "text"}},
                                 {QStringLiteral("sources/empty.txt")});
    QVERIFY(!path.isEmpty());
    QVERIFY(fillWithEmptyBlocks(path, "sources/empty.txt", stand));
    QdpxArchive::Reader reader(QDPXImporter::maximumUnpackedSize);
    QString error;
    QVERIFY2(reader.open(path, &error), qPrintable(error));
    QByteArray data("not read");
    for (int i = 0; i < 1000; ++i) {
        QVERIFY2(reader.read(QStringLiteral("sources/empty.txt"), SourceImporter::maximumTextFileSize, &data, &error),
                 qPrintable(error));
        QCOMPARE(data, QByteArray());
    }
    // One pass over the entry: its bytes and its local header.
    QVERIFY2(reader.packedBytesRead() >= packed && reader.packedBytesRead() < 2 * packed,
             qPrintable(QString::number(reader.packedBytesRead())));
    for (int i = 0; i < 3; ++i) {
        // A limit of 2 refuses the four bytes of "text" each time, and the refusal does not keep
        // the next read at 1024 from giving them.
        QVERIFY2(reader.read(QStringLiteral("sources/a.txt"), 2, &data, &error) == false, "larger than its limit");
        QVERIFY2(reader.read(QStringLiteral("sources/a.txt"), 1024, &data, &error), qPrintable(error));
        QCOMPARE(data, QByteArray("text"));
    }
    // Three reads and three refusals of a.txt add far less than another pass over the large entry.
    QVERIFY(reader.packedBytesRead() < 2 * packed);
    // A new archive starts anew.
    QVERIFY(reader.open(path, &error));
    // Opening again resets the count of packed bytes read.
    QCOMPARE(reader.packedBytesRead(), 0);
}

// Entries that inflate to nothing are limited by the packed bytes they make the reader go
// through: the total and an eighth.
void TestQdpxImport::packedBytesAreBoundedInAll()
{
    // Four entries of 400 KiB, each turned into empty blocks, under a 1 MiB total. An eighth more
    // allows 1,152 KiB of packed bytes, so two entries (800 KiB) pass and a third would make 1,200
    // KiB.
    const int packed = 400 * 1024;
    QMap<QString, QByteArray> entries;
    for (int i = 1; i <= 4; ++i)
        entries.insert(QStringLiteral("sources/%1.txt").arg(i), placeholder(packed, quint32(i)));
    // Every entry is stored so each placeholder appears verbatim; the seeds 1 to 4 make them
    // differ.
    const QString path = archive(QStringLiteral("packed-total.qdpx"), entries, QSet<QString>(entries.keyBegin(), entries.keyEnd()));
    QVERIFY(!path.isEmpty());
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        QVERIFY(fillWithEmptyBlocks(path, it.key().toUtf8(), it.value()));
    QdpxArchive::Reader reader(1024 * 1024);
    QString error;
    QVERIFY2(reader.open(path, &error), qPrintable(error));
    QByteArray data;
    QVERIFY2(reader.read(QStringLiteral("sources/1.txt"), 1024 * 1024, &data, &error), qPrintable(error));
    QVERIFY2(reader.read(QStringLiteral("sources/2.txt"), 1024 * 1024, &data, &error), qPrintable(error));
    QVERIFY(!reader.read(QStringLiteral("sources/3.txt"), 1024 * 1024, &data, &error));
    QCOMPARE(error, QStringLiteral("its files together are larger than 1 MiB packed"));
    QVERIFY(!reader.read(QStringLiteral("sources/4.txt"), 1024 * 1024, &data, &error));
    // The refused entries were not read through: less than three entries' worth of packed bytes.
    QVERIFY(reader.packedBytesRead() < 3 * packed);
    // What was read before is there still.
    QVERIFY2(reader.read(QStringLiteral("sources/1.txt"), 1024 * 1024, &data, &error), qPrintable(error));
}

void TestQdpxImport::oneEmptyEntryNamedByManySources_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("text sources") << "TextSource plainTextPath";
    QTest::newRow("PDF sources") << "PDFSource path";
}

// 1,000 sources naming one entry of 36 MiB of empty blocks: the entry is inflated once,
// not once for each source.
void TestQdpxImport::oneEmptyEntryNamedByManySources()
{
    QFETCH(QString, kind);
    // kind holds the element name and the attribute naming its file, split at the space.
    const QString element = kind.section(QLatin1Char(' '), 0, 0);
    const QString attribute = kind.section(QLatin1Char(' '), 1, 1);
    QString sources;
    for (int i = 1; i <= 1000; ++i)
        sources += QStringLiteral("<%1 guid=\"%2-0000-4000-8000-000000000000\" name=\"s%3\" %4=\"internal://empty\"/>")
                           .arg(element)
                           .arg(i, 8, 10, QLatin1Char('0'))
                           .arg(i)
                           .arg(attribute);
    // The largest packed entry a text file of the largest size allowed may take.
    const int packed = (SourceImporter::maximumTextFileSize + SourceImporter::maximumTextFileSize / 8) / 5 * 5;
    // The size is rounded down to a multiple of five above, so emptyBlocks makes exactly this
    // length.
    const QByteArray stand = placeholder(packed, 7);
    const QString path = archive(QStringLiteral("named-empty-%1.qdpx").arg(++m_files),
                                 {{QStringLiteral("project.qde"), document(QStringLiteral("<Sources>%1</Sources>").arg(sources))},
                                  {QStringLiteral("sources/empty"), stand}},
                                 {QStringLiteral("sources/empty")});
    QVERIFY(!path.isEmpty());
    QVERIFY(fillWithEmptyBlocks(path, "sources/empty", stand));
    QVERIFY(openNew());
    QElapsedTimer timer;
    timer.start();
    QString report;
    QStringList left;
    const bool imported = importInOwnTemporary(path, &report, &left);
    // One inflation of the entry takes some 50 ms on a quiet machine, so once for each source
    // took most of a minute; the import itself takes a few seconds.
    QVERIFY2(timer.elapsed() < 30 * 1000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY2(imported, qPrintable(report));
    QCOMPARE(left, QStringList());
    // Text sources whose file is empty are imported with empty text, all 1000 of them.
    if (element == QLatin1String("TextSource")) {
        QCOMPARE(count("tbl_source"), 1000);
        return;
    }
    // An empty file gives no text: no source is made of it, and the report says so.
    QCOMPARE(count("tbl_source"), 0);
    // PDF sources: the first 20 are named with the reason, as the counted 980 of 1000 shows, and
    // the rest are counted in one line.
    QVERIFY2(report.contains(QStringLiteral("\n- source \"s1\" and its codings: its PDF file \"internal://empty\" could not be converted")),
             qPrintable(report));
    QVERIFY2(report.endsWith(QStringLiteral("\n- further sources and their codings whose PDF files gave no text: 980")),
             qPrintable(report));
}

QByteArray TestQdpxImport::pdfSources(const QList<QPair<QString, QString>> &sources)
{
    // Each PDF source's guid starts with its index in eight decimal digits; its selection and
    // coding share that start with the tails 1 and 2, so no two elements collide. The text source
    // "kept" has no coding.
    QString elements;
    int i = 0;
    for (const auto &source : sources) {
        ++i;
        elements += QStringLiteral("<PDFSource guid=\"%1-0000-4000-8000-000000000000\" name=\"%2\" path=\"internal://%3\">"
                                   "<PlainTextSelection guid=\"%1-0000-4000-8000-000000000001\" startPosition=\"0\" endPosition=\"4\">"
                                   "<Coding guid=\"%1-0000-4000-8000-000000000002\"><CodeRef targetGUID=\"%4\"/></Coding>"
                                   "</PlainTextSelection></PDFSource>")
                            .arg(i, 8, 10, QLatin1Char('0'))
                            .arg(source.first, source.second, guidA);
    }
    return document(QStringLiteral("<CodeBook><Codes><Code guid=\"%1\" name=\"c\" isCodable=\"true\"/></Codes></CodeBook>"
                                   "<Sources><TextSource guid=\"%2\" name=\"kept\"><PlainTextContent>kept words</PlainTextContent>"
                                   "</TextSource>%3</Sources>")
                            .arg(guidA, guidB, elements));
}

void TestQdpxImport::pdfsWithoutTextAreLeftOutByName_data()
{
    QTest::addColumn<int>("fileLimitMs");
    QTest::addColumn<int>("importLimitMs");
    QTest::addColumn<QStringList>("leftOut");
    QTest::addColumn<QStringList>("imported");
    const QString noText = QStringLiteral("source \"scan\" and its codings: its PDF file \"internal://scan.pdf\" has no text "
                                          "layer (its pages may be scanned images only)");
    // A 1.5-second limit per file: deep and wide exceed it, the page without text yields none, and
    // good converts, so kept and good are imported.
    QTest::newRow("each PDF within its time")
            << 1500 << 120 * 1000
            << QStringList{QStringLiteral("source \"deep\" and its codings: its PDF file \"internal://deep.pdf\" could not be "
                                          "converted within 1.5 seconds"),
                           QStringLiteral("source \"deep again\" and its codings: its PDF file \"internal://deep.pdf\" could "
                                          "not be converted within 1.5 seconds"),
                           QStringLiteral("source \"wide\" and its codings: its PDF file \"internal://wide.pdf\" could not be "
                                          "converted within 1.5 seconds"),
                           noText}
            << QStringList{QStringLiteral("kept"), QStringLiteral("good")};
    const QString usedUp = QStringLiteral("source \"%1\" and its codings: its PDF file \"internal://%2\" was not converted: the "
                                          "2 seconds that the PDF files of one import may take were used up");
    // 30 seconds per file but 2 seconds for all. deep spends the whole budget, and deep again gets
    // the same message although no time was left, so the file's one result serves both. wide, scan
    // and good find the time used up.
    QTest::newRow("all PDFs within the import's time")
            << 30 * 1000 << 2000
            << QStringList{QStringLiteral("source \"deep\" and its codings: its PDF file \"internal://deep.pdf\" could not be "
                                          "converted within the 2 seconds left of the 2 seconds that the PDF files of one import "
                                          "may take"),
                           QStringLiteral("source \"deep again\" and its codings: its PDF file \"internal://deep.pdf\" could "
                                          "not be converted within the 2 seconds left of the 2 seconds that the PDF files of one "
                                          "import may take"),
                           usedUp.arg(QStringLiteral("wide"), QStringLiteral("wide.pdf")),
                           usedUp.arg(QStringLiteral("scan"), QStringLiteral("scan.pdf")),
                           usedUp.arg(QStringLiteral("good"), QStringLiteral("good.pdf"))}
            << QStringList{QStringLiteral("kept")};
}

// Deep and wide nested forms, a PDF named twice, a page without text and a good PDF: each PDF
// without text leaves its sources out with their codings, named in the report with the
// reason; the rest is imported, and the import ends within its time.
void TestQdpxImport::pdfsWithoutTextAreLeftOutByName()
{
    QFETCH(int, fileLimitMs);
    QFETCH(int, importLimitMs);
    QFETCH(QStringList, leftOut);
    QFETCH(QStringList, imported);
    if (PDFTextExtractor::defaultConverterPath().isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    const QString path = archive(QStringLiteral("pdfs-%1.qdpx").arg(++m_files),
                                 {{QStringLiteral("project.qde"),
                                   pdfSources({{QStringLiteral("deep"), QStringLiteral("deep.pdf")},
                                               {QStringLiteral("deep again"), QStringLiteral("deep.pdf")},
                                               {QStringLiteral("wide"), QStringLiteral("wide.pdf")},
                                               {QStringLiteral("scan"), QStringLiteral("scan.pdf")},
                                               {QStringLiteral("good"), QStringLiteral("good.pdf")}})},
                                  {QStringLiteral("sources/deep.pdf"), PdfFixtures::nestedForms(40, 2)},
                                  {QStringLiteral("sources/wide.pdf"), PdfFixtures::nestedForms(7, 12)},
                                  {QStringLiteral("sources/scan.pdf"), PdfFixtures::withoutText()},
                                  {QStringLiteral("sources/good.pdf"), PdfFixtures::textPage("good pdf text")}});
    // The PDFs are small files; their cost lies in converting them.
    QVERIFY(QFileInfo(path).size() < 10000);
    QVERIFY(openNew());
    PDFTextExtractor::setDefaultTimeLimit(fileLimitMs);
    PdfConversions::setDefaultTotalTime(importLimitMs);
    // The guard restores both limits even when a check returns early.
    const auto restore = qScopeGuard([] {
        PDFTextExtractor::setDefaultTimeLimit(PDFTextExtractor::defaultTimeLimitMs);
        PdfConversions::setDefaultTotalTime(PdfConversions::defaultTotalTimeMs);
    });
    QString report;
    QStringList left;
    QVERIFY2(importInOwnTemporary(path, &report, &left), qPrintable(report));
    QCOMPARE(report, QStringLiteral("The archive was imported without these parts:\n- ") + leftOut.join(QStringLiteral("\n- ")));
    QCOMPARE(left, QStringList());
    QStringList sources = query(QStringLiteral("SELECT title FROM tbl_source ORDER BY sourceId"));
    QCOMPARE(sources, imported);
    // Only the codings of the sources imported.
    QCOMPARE(query(QStringLiteral("SELECT s.title FROM tbl_highlight h JOIN tbl_source s ON s.sourceId = h.sourceId "
                                  "ORDER BY s.sourceId")),
             imported.mid(1));
    // In the first row the converted text of good.pdf is one of the stored answers.
    if (imported.contains(QStringLiteral("good")))
        QCOMPARE(plainAnswers().values().contains(QStringLiteral("good pdf text")), true);
}

// Without a converter on PATH (in a child process, so no other test loses it), an archive
// naming one PDF by 500 sources imports its other sources and says why the 500 were left
// out, instead of 500 empty texts.
void TestQdpxImport::missingConverterLeavesPdfSourcesOut()
{
    // The parent runs this same test in a child with the converter programs hidden and reports the
    // child's failure text; only the child performs the steps below.
    if (!ChildTestRun::isChild("missingConverterLeavesPdfSourcesOut")) {
        const QString failure = ChildTestRun::runWithoutPrograms("missingConverterLeavesPdfSourcesOut", TestWaits::generousMs * 4);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        return;
    }
    // The child must find no converter, or the test would check nothing.
    QCOMPARE(PDFTextExtractor::defaultConverterPath(), QString());
    QList<QPair<QString, QString>> sources;
    for (int i = 1; i <= 500; ++i)
        sources.append({QStringLiteral("p%1").arg(i), QStringLiteral("one.pdf")});
    const QString path = archive(QStringLiteral("no-converter.qdpx"),
                                 {{QStringLiteral("project.qde"), pdfSources(sources)},
                                  {QStringLiteral("sources/one.pdf"), PdfFixtures::textPage("never read")}});
    QVERIFY(openNew());
    QString report;
    QVERIFY2(import(path, &report), qPrintable(report));
    // Only the text source is imported, and none of the PDF sources' codings.
    QCOMPARE(query(QStringLiteral("SELECT title FROM tbl_source")), QStringList{QStringLiteral("kept")});
    QCOMPARE(count("tbl_highlight"), 0);
    const QStringList lines = report.split(QLatin1Char('\n'));
    // A heading, one line per named source, and one line counting the rest: with 20 named, 480 of
    // the 500 are counted.
    QCOMPARE(lines.size(), 1 + QDPXImporter::maximumSourcesNamed + 1);
    QCOMPARE(lines.at(1), QStringLiteral("- source \"p1\" and its codings: its PDF file \"internal://one.pdf\" could not be "
                                         "converted: no PDF converter (pdftotext, from poppler-utils) was found"));
    QCOMPARE(lines.last(), QStringLiteral("- further sources and their codings whose PDF files gave no text: 480"));
}

QTEST_MAIN(TestQdpxImport)
#include "tst_qdpximport.moc"
