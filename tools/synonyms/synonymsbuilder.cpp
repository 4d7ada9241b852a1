/*
 * Turns WordNet data lines into Synset values and writes them into a new SQLite file. build checks
 * that the four data files exist, opens a named connection on a ".part" file, lets Writer create
 * the schema and prepare its inserts, and feeds each parsed line of each file to Writer::write,
 * all in one transaction. After the commit the part file is renamed onto the output. Writer alone
 * holds the lemma-to-id map, so one Writer must serve the whole build.
 */
#include "synonymsbuilder.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QVector>

namespace {

// 0 for any unknown type, which parseLine takes as a reason to reject the line.
int posNumber(const QString &ssType)
{
    if (ssType == QLatin1String("n"))
        return 1;
    if (ssType == QLatin1String("v"))
        return 2;
    if (ssType == QLatin1String("a") || ssType == QLatin1String("s"))
        return 3;
    if (ssType == QLatin1String("r"))
        return 4;
    return 0;
}

// The index serves lookups by synset; the primary key already serves lookups by word.
const QStringList &schema()
{
    static const QStringList statements{
            QStringLiteral("CREATE TABLE words (wordid INTEGER PRIMARY KEY, lemma TEXT UNIQUE NOT NULL)"),
            QStringLiteral("CREATE TABLE synsets (synsetid INTEGER PRIMARY KEY, pos TEXT NOT NULL)"),
            QStringLiteral("CREATE TABLE senses (wordid INTEGER NOT NULL, synsetid INTEGER NOT NULL,"
                           " PRIMARY KEY (wordid, synsetid))"),
            QStringLiteral("CREATE INDEX senses_synsetid ON senses (synsetid)"),
    };
    return statements;
}

class Writer
{
public:
    explicit Writer(QSqlDatabase db) : m_db(db), m_word(db), m_synset(db), m_sense(db) {}

    // Must run before write: it creates the tables and prepares the three inserts, stopping at the
    // first failure with its message in m_error.
    bool prepare()
    {
        for (const QString &statement : schema()) {
            QSqlQuery query(m_db);
            if (!query.exec(statement))
                return fail(query);
        }
        return (m_word.prepare(QStringLiteral("INSERT INTO words (wordid, lemma) VALUES (?, ?)")) || fail(m_word))
                && (m_synset.prepare(QStringLiteral("INSERT INTO synsets (synsetid, pos) VALUES (?, ?)"))
                    || fail(m_synset))
                && (m_sense.prepare(QStringLiteral("INSERT OR IGNORE INTO senses (wordid, synsetid) VALUES (?, ?)"))
                    || fail(m_sense));
    }

    bool write(const SynonymsBuilder::Synset &synset)
    {
        m_synset.addBindValue(synset.synsetId);
        m_synset.addBindValue(synset.pos);
        if (!m_synset.exec())
            return fail(m_synset);
        for (const QString &lemma : synset.lemmas) {
            // A missing lemma yields 0, and ids start at 1, so 0 means new; ids then run 1, 2, 3
            // in order of first appearance.
            int wordId = m_wordIds.value(lemma);
            if (wordId == 0) {
                wordId = m_wordIds.size() + 1;
                m_wordIds.insert(lemma, wordId);
                m_word.addBindValue(wordId);
                m_word.addBindValue(lemma);
                if (!m_word.exec())
                    return fail(m_word);
            }
            m_sense.addBindValue(wordId);
            m_sense.addBindValue(synset.synsetId);
            if (!m_sense.exec())
                return fail(m_sense);
        }
        return true;
    }

    QString error() const { return m_error; }

private:
    // Always false, so callers can return its result directly.
    bool fail(const QSqlQuery &query)
    {
        m_error = query.lastError().text();
        return false;
    }

    QSqlDatabase m_db;
    QSqlQuery m_word;
    QSqlQuery m_synset;
    QSqlQuery m_sense;
    QHash<QString, int> m_wordIds;
    QString m_error;
};

// Lines that do not parse are skipped silently; the first failed write stops the file and quotes
// the start of its line.
bool readFile(const QString &path, Writer &writer, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    QTextStream in(&file);
    in.setCodec("UTF-8");
    // Reused for every line, since parseLine clears the lemmas each time.
    SynonymsBuilder::Synset synset;
    QString line;
    while (in.readLineInto(&line)) {
        if (!SynonymsBuilder::parseLine(line, &synset))
            continue;
        if (!writer.write(synset)) {
            *error = QStringLiteral("cannot write the synset of \"%1\": %2").arg(line.left(40), writer.error());
            return false;
        }
    }
    return true;
}

// A connection for the length of one build.
class BuildConnection
{
public:
    // An open failure is not reported here; build checks isOpen.
    explicit BuildConnection(const QString &path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name());
        db.setDatabaseName(path);
        db.open();
    }
    // Closes before removing, so every QSqlDatabase handle taken from db() must be gone by then.
    ~BuildConnection()
    {
        QSqlDatabase::database(name(), false).close();
        QSqlDatabase::removeDatabase(name());
    }
    QSqlDatabase db() const { return QSqlDatabase::database(name(), false); }

private:
    static QString name() { return QStringLiteral("synonyms-builder"); }
};

} // namespace

const QStringList &SynonymsBuilder::dataFileNames()
{
    static const QStringList names{QStringLiteral("data.noun"), QStringLiteral("data.verb"),
                                   QStringLiteral("data.adj"), QStringLiteral("data.adv")};
    return names;
}

QString SynonymsBuilder::lemmaOf(const QString &word)
{
    QString lemma = word;
    // Only the first matching marker is chopped: "Big_Top(a)" becomes "big top".
    for (const char *marker : {"(a)", "(p)", "(ip)"}) {
        if (lemma.endsWith(QLatin1String(marker))) {
            lemma.chop(int(qstrlen(marker)));
            break;
        }
    }
    return lemma.replace(QLatin1Char('_'), QLatin1Char(' ')).toLower();
}

bool SynonymsBuilder::parseLine(const QString &line, Synset *synset)
{
    // Lines starting with two blanks are the licence text.
    if (line.startsWith(QLatin1String("  ")))
        return false;
    const QVector<QStringRef> fields = line.splitRef(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (fields.size() < 4)
        return false;
    bool ok = false;
    const qint64 offset = fields.at(0).toLongLong(&ok);
    // The offset must fit below 10^8 so that it never reaches the part-of-speech digit.
    if (!ok || offset < 0 || offset >= 100000000)
        return false;
    const QString ssType = fields.at(2).toString();
    const int number = posNumber(ssType);
    // The word count is hexadecimal, so "0a" means 10. Each word is followed by one more field,
    // hence the 4 + 2 * count check.
    const int wordCount = fields.at(3).toInt(&ok, 16);
    if (number == 0 || !ok || wordCount < 1 || fields.size() < 4 + 2 * wordCount)
        return false;
    // For example, "00001740 03 n 01 ..." gives 1 * 10^8 + 1740 = 100001740.
    synset->synsetId = qint64(number) * 100000000 + offset;
    synset->pos = ssType;
    synset->lemmas.clear();
    for (int i = 0; i < wordCount; ++i) {
        const QString lemma = lemmaOf(fields.at(4 + 2 * i).toString());
        // Markers and lower-casing can fold two forms into one lemma, so each is kept once.
        if (!lemma.isEmpty() && !synset->lemmas.contains(lemma))
            synset->lemmas.append(lemma);
    }
    // False when no lemma is left, though the id and pos have already been overwritten.
    return !synset->lemmas.isEmpty();
}

bool SynonymsBuilder::build(const QString &wordnetFolder, const QString &outputPath, QString *error)
{
    const QDir folder(wordnetFolder);
    for (const QString &name : dataFileNames()) {
        if (!QFile::exists(folder.filePath(name))) {
            *error = QStringLiteral("%1 is missing: install the wordnet-base package (scripts/setup)")
                             .arg(folder.filePath(name));
            return false;
        }
    }
    const QString partPath = outputPath + QStringLiteral(".part");
    // Clears a part file left by an earlier run.
    QFile::remove(partPath);
    bool written = false;
    {
        // Declared before db and writer, so those are destroyed first and the connection can be
        // removed cleanly.
        BuildConnection connection(partPath);
        QSqlDatabase db = connection.db();
        if (!db.isOpen()) {
            *error = QStringLiteral("cannot create %1: %2").arg(partPath, db.lastError().text());
            return false;
        }
        Writer writer(db);
        written = db.transaction() && writer.prepare();
        if (!written)
            *error = writer.error().isEmpty() ? db.lastError().text() : writer.error();
        // After the first failure the remaining files are skipped and its message is kept.
        for (const QString &name : dataFileNames()) {
            if (written)
                written = readFile(folder.filePath(name), writer, error);
        }
        if (written && !db.commit()) {
            *error = db.lastError().text();
            written = false;
        }
    }
    if (written) {
        // QFile::rename does not overwrite, so the old output is removed first.
        QFile::remove(outputPath);
        written = QFile::rename(partPath, outputPath);
        if (!written)
            *error = QStringLiteral("cannot move %1 to %2").arg(partPath, outputPath);
    }
    // Runs after the connection scope has closed, so the part file is no longer open.
    if (!written)
        QFile::remove(partPath);
    return written;
}
