/*
 * Tests the WordNet-to-SQLite synonym path end to end. initTestCase writes four small
 * WordNet-style data files into a temporary directory and has SynonymsBuilder build a database
 * from them, which the later tests reuse through m_fixture. The tests check parseLine row by row,
 * inspect the built tables with SQL on a separate named connection, and compare SynonymsDatabase
 * lookups as sorted "category:synonym" strings. Failure cases check the messages captured under
 * "appHelper", and check that a failed build leaves no output and no ".part" file.
 */
#include "messagecapture.h"
#include "synonymsbuilder.h"
#include "synonymsdatabase.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// WordNet's layout in miniature: licence lines, offsets that repeat across the files,
// adjective markers, underscores, a lemma with an apostrophe and one in two cases.
const char *const nounData =
        "  1 This software and database is being provided to you, the LICENSEE, by  \n"
        "  2 Princeton University under the following license.  \n"
        "02958343 06 n 05 car 0 auto 0 automobile 0 machine 0 motorcar 0 001 @ 03791235 n 0000 | a motor vehicle  \n"
        "02959942 06 n 04 car 0 railcar 0 railway_car 0 railroad_car 0 000 | a wheeled vehicle  \n"
        "03000000 06 n 0c a 0 b 0 c 0 d 0 e 0 f 0 g 0 h 0 i 0 j 0 k 0 l 0 000 | twelve words  \n";
// The verb line reuses the noun offset 02958343; the parse tests show the two get different ids
// (102958343 and 202958343), so they cannot collide.
const char *const verbData =
        "  1 licence  \n"
        "02958343 38 v 02 drive 0 motor 0 001 @ 01835496 v 0000 01 + 02 00 | travel in a vehicle  \n";
// The "a" and "s" lines stay separate synsets, so the table check counts a=1 and s=1; "Able" and
// "able" still become one word.
const char *const adjectiveData =
        "00001740 00 a 02 able(a) 0 capable(p) 0 000 | having the means  \n"
        "00001741 00 s 02 Able 1 adept(ip) 0 000 | skilled  \n";
const char *const adverbData =
        "00001742 02 r 02 o'clock 0 on_the_hour 0 000 | at the hour  \n";

// Flattens each lookup row into "category:synonym", so a row {category "n", synonym "auto"}
// becomes "n:auto"; a missing key gives an empty side.
QStringList describe(const QVariantList &rows)
{
    QStringList texts;
    for (const QVariant &row : rows) {
        const QVariantMap map = row.toMap();
        texts << map.value(QStringLiteral("category")).toString() + QLatin1Char(':')
                        + map.value(QStringLiteral("synonym")).toString();
    }
    return texts;
}

// Takes the list by value and sorts the copy, so the tests compare lookup results without
// depending on row order.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// Returns true only if the file opens and every byte before the terminating NUL is written; a
// short write counts as failure.
bool writeFile(const QString &path, const char *text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == qint64(qstrlen(text));
}

} // namespace

class TestSynonyms : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void parsesDataLines_data();
    void parsesDataLines();
    void buildsTheTables();
    void missingDataFilesStopTheBuild();
    void looksUpOtherWordsOfEveryMeaning_data();
    void looksUpOtherWordsOfEveryMeaning();
    void blankWordIsLogged();
    void missingThesaurusGivesNothing();
    void generatedThesaurus();

private:
    // Lives as long as the test object, so the data files and the built database stay available to
    // every test slot.
    QTemporaryDir m_dir;
    QString m_fixture;
};

void TestSynonyms::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QDir dir(m_dir.path());
    QVERIFY(writeFile(dir.filePath(QStringLiteral("data.noun")), nounData));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("data.verb")), verbData));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("data.adj")), adjectiveData));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("data.adv")), adverbData));
    m_fixture = dir.filePath(QStringLiteral("synonyms.db"));
    QString error;
    QVERIFY2(SynonymsBuilder::build(m_dir.path(), m_fixture, &error), qPrintable(error));
}

void TestSynonyms::parsesDataLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("parsed");
    QTest::addColumn<qint64>("synsetId");
    QTest::addColumn<QString>("pos");
    QTest::addColumn<QStringList>("lemmas");

    // Ids put a part-of-speech digit before the eight-digit offset: noun 1, verb 2, adjective and
    // satellite 3, adverb 4. So noun 02958343 becomes 102958343. Lemmas come out lower-cased, with
    // markers such as "(ip)" dropped and underscores turned into spaces.
    QTest::newRow("licence") << "  1 This software and database" << false << qint64(0) << QString() << QStringList();
    QTest::newRow("noun") << "02958343 06 n 02 Car 0 auto 0 000 | x" << true << qint64(102958343) << "n"
                          << QStringList{"car", "auto"};
    QTest::newRow("verb of the same offset") << "02958343 38 v 01 drive 0 000 | x" << true << qint64(202958343)
                                             << "v" << QStringList{"drive"};
    QTest::newRow("satellite as adjective") << "00001741 00 s 02 Able 1 adept(ip) 0 000 | x" << true
                                            << qint64(300001741) << "s" << QStringList{"able", "adept"};
    QTest::newRow("adverb, underscores") << "00001742 02 r 01 on_the_hour 0 000 | x" << true << qint64(400001742)
                                         << "r" << QStringList{"on the hour"};
    // The word count is hexadecimal: "0b" is 11, matching the eleven lemmas a to k.
    QTest::newRow("hexadecimal count") << "03000000 06 n 0b a 0 b 0 c 0 d 0 e 0 f 0 g 0 h 0 i 0 j 0 k 0 000 | x"
                                       << true << qint64(103000000) << "n"
                                       << QStringList{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"};
    // The line claims three words but holds two, so parsing must fail rather than return a partial
    // synset.
    QTest::newRow("fewer words than counted") << "03000000 06 n 03 a 0 b 0" << false << qint64(0) << QString()
                                              << QStringList();
    QTest::newRow("unknown part of speech") << "03000000 06 x 01 a 0 000" << false << qint64(0) << QString()
                                            << QStringList();
}

void TestSynonyms::parsesDataLines()
{
    QFETCH(QString, line);
    QFETCH(bool, parsed);
    SynonymsBuilder::Synset synset;
    QCOMPARE(SynonymsBuilder::parseLine(line, &synset), parsed);
    // When parsing fails, the synset's contents are not compared at all.
    if (!parsed)
        return;
    QTEST(synset.synsetId, "synsetId");
    QTEST(synset.pos, "pos");
    QTEST(synset.lemmas, "lemmas");
}

void TestSynonyms::buildsTheTables()
{
    // Uses its own connection name so that it does not clash with any connection SynonymsDatabase
    // opens.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
    db.setDatabaseName(m_fixture);
    QVERIFY(db.open());
    {
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("SELECT pos, COUNT(*) FROM synsets GROUP BY pos ORDER BY pos")));
        QStringList counts;
        while (query.next())
            counts << query.value(0).toString() + QLatin1Char('=') + query.value(1).toString();
        // n=3 because each of the three noun lines forms one synset.
        QCOMPARE(counts, (QStringList{"a=1", "n=3", "r=1", "s=1", "v=1"}));
        // "Able" and "able" are one word in two synsets.
        QVERIFY(query.exec(QStringLiteral("SELECT COUNT(*) FROM senses JOIN words USING (wordid) WHERE lemma = 'able'")));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), 2);
        // "car" appears in two noun synsets but is stored as a single words row.
        QVERIFY(query.exec(QStringLiteral("SELECT COUNT(*) FROM words WHERE lemma = 'car'")));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), 1);
        // Requires at least one index whose SQL mentions senses.
        QVERIFY(query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND sql LIKE '%senses%'")));
        QVERIFY(query.next());
    }
    db.close();
    // The handle is released before removeDatabase, so that the connection is no longer in use
    // when it is removed.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
}

void TestSynonyms::missingDataFilesStopTheBuild()
{
    QTemporaryDir empty;
    const QString output = empty.filePath(QStringLiteral("synonyms.db"));
    QString error;
    QVERIFY(!SynonymsBuilder::build(empty.path(), output, &error));
    QVERIFY2(error.contains(QStringLiteral("wordnet-base")), qPrintable(error));
    // A failed build must leave neither the output file nor its ".part" file behind.
    QVERIFY(!QFile::exists(output));
    QVERIFY(!QFile::exists(output + QStringLiteral(".part")));
}

void TestSynonyms::looksUpOtherWordsOfEveryMeaning_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("expected");

    // The input is trimmed, and the results are the other lemmas of both noun meanings of "car".
    // The word itself is not in the results, and no verb appears because the verb data has no
    // "car".
    QTest::newRow("both meanings, trimmed")
            << " car " << QStringList{"n:auto",   "n:automobile", "n:machine",     "n:motorcar",
                                      "n:railcar", "n:railroad car", "n:railway car"};
    // Lemmas are lower-cased at build time, but the lookup keeps the typed case, so "Car" finds
    // nothing.
    QTest::newRow("case as typed") << "Car" << QStringList{};
    QTest::newRow("quote is bound, not spliced") << "o'clock" << QStringList{"r:on the hour"};
    QTest::newRow("blank inside a lemma") << "on the hour" << QStringList{"r:o'clock"};
    QTest::newRow("adjective and satellite") << "able" << QStringList{"a:capable", "s:adept"};
    // The quote is bound as a value, so this input matches no lemma and returns an empty list.
    QTest::newRow("injection attempt") << "x' OR '1'='1" << QStringList{};
}

void TestSynonyms::looksUpOtherWordsOfEveryMeaning()
{
    QFETCH(QString, word);
    // Opens the fixture again for every row, so repeated opens of the same file must succeed.
    QVERIFY(SynonymsDatabase::open(m_fixture));
    QTEST(sorted(describe(SynonymsDatabase::synonyms(word))), "expected");
}

void TestSynonyms::blankWordIsLogged()
{
    QVERIFY(SynonymsDatabase::open(m_fixture));
    MessageCapture capture;
    // A word that is blank after trimming returns an empty list and logs exactly one message.
    QCOMPARE(SynonymsDatabase::synonyms(QStringLiteral("  ")), QVariantList());
    QCOMPARE(capture.messages("appHelper"), QStringList{"lemma is empty!"});
}

void TestSynonyms::missingThesaurusGivesNothing()
{
    MessageCapture capture;
    const QString missing = m_dir.filePath(QStringLiteral("nothing-here.db"));
    QVERIFY(!SynonymsDatabase::open(missing));
    const QStringList opening = capture.messages("appHelper");
    QCOMPARE(opening.size(), 1);
    // The message must begin with the missing path and report "exists: false"; opening must not
    // create the file.
    QVERIFY(opening.first().startsWith(QStringLiteral("Failed to open synonyms db ") + missing));
    QVERIFY(opening.first().contains(QStringLiteral("\n\texists: false")));
    QVERIFY(!QFile::exists(missing));

    // After a failed open, lookups return nothing and log that the database is invalid.
    QCOMPARE(SynonymsDatabase::synonyms(QStringLiteral("car")), QVariantList());
    QCOMPARE(capture.messages("appHelper").last(), QStringLiteral("Synonyms db invalid!"));
}

void TestSynonyms::generatedThesaurus()
{
    // Needs a full database at the path given by VELKARO_SYNONYMS_DB; in it, "car" has exactly 10
    // synonyms, all nouns.
    QVERIFY2(QFile::exists(QStringLiteral(VELKARO_SYNONYMS_DB)), VELKARO_SYNONYMS_DB);
    QVERIFY(SynonymsDatabase::open(QStringLiteral(VELKARO_SYNONYMS_DB)));
    const QStringList rows = describe(SynonymsDatabase::synonyms(QStringLiteral("car")));
    QCOMPARE(rows.size(), 10);
    QCOMPARE(sorted(rows), (QStringList{"n:auto", "n:automobile", "n:cable car", "n:elevator car", "n:gondola",
                                        "n:machine", "n:motorcar", "n:railcar", "n:railroad car", "n:railway car"}));
}

QTEST_GUILESS_MAIN(TestSynonyms)
#include "tst_synonyms.moc"
