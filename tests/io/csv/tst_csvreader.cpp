#include "csvreader.h"
#include "qxtcsvmodel.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>
#include <QScopeGuard>
#include <QTextCodec>

using Records = QList<QStringList>;
Q_DECLARE_METATYPE(Records)

class TestCsvReader : public QObject
{
    Q_OBJECT

private slots:
    void parsesAsRfc4180_data();
    void parsesAsRfc4180();
    void decodesByMarkThenUtf8ThenLocaleEncoding_data();
    void decodesByMarkThenUtf8ThenLocaleEncoding();
    void modelReadsHeaderAndRecords();
    void unreadableFileKeepsTheHeader();
    void setDataPadsShortRecords();
    void tableOperationsFollowTheHeader();
};

void TestCsvReader::parsesAsRfc4180_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Records>("records");

    QTest::newRow("quoted separator") << "a,\"b,c\",d" << Records{{"a", "b,c", "d"}};
    QTest::newRow("doubled quote") << "\"b\"\"c\"" << Records{{"b\"c"}};
    QTest::newRow("apostrophes are text") << "it's,x\ny's,z" << Records{{"it's", "x"}, {"y's", "z"}};
    QTest::newRow("backslash is text") << "a\\\"b,c" << Records{{"a\\\"b", "c"}};
    QTest::newRow("tab is content") << "a,b\tc" << Records{{"a", "b\tc"}};
    QTest::newRow("CR LF once") << "a,b\r\nc,d\r\n" << Records{{"a", "b"}, {"c", "d"}};
    QTest::newRow("lone CR ends a record") << "a\rb" << Records{{"a"}, {"b"}};
    QTest::newRow("empty line is no record") << "a\n\nb\n" << Records{{"a"}, {"b"}};
    QTest::newRow("quote inside a field") << "ab\"c,d" << Records{{"ab\"c", "d"}};
    QTest::newRow("trailing separator, no break") << "a,b," << Records{{"a", "b", ""}};
    QTest::newRow("trailing separator, break") << "a,b,\n" << Records{{"a", "b", ""}};
    QTest::newRow("line break inside quotes") << "\"one\r\ntwo\",x" << Records{{"one\ntwo", "x"}};
    QTest::newRow("quoted empty field is a record") << "\"\"\n" << Records{{""}};
    QTest::newRow("text after closing quote") << "\"a\"b,c" << Records{{"ab", "c"}};
    QTest::newRow("unclosed quote runs to the end") << "\"a,b\nc" << Records{{"a,b\nc"}};
    QTest::newRow("nothing") << "" << Records{};
}

void TestCsvReader::parsesAsRfc4180()
{
    QFETCH(QString, text);
    QFETCH(Records, records);
    QCOMPARE(CsvReader::parse(text), records);
}

void TestCsvReader::decodesByMarkThenUtf8ThenLocaleEncoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoding");

    const QString e = QString(QChar(0xE9));
    // Curly quotes, a curly apostrophe and a non-breaking space, as a spreadsheet saves them
    // in the Windows code page and in UTF-8.
    const QByteArray windowsQuotes("\x93" "Fine\x94, it\x92s\xA0" "caf\xE9");
    const QByteArray utf8Quotes("\xE2\x80\x9C" "Fine\xE2\x80\x9D, it\xE2\x80\x99s\xC2\xA0" "caf\xC3\xA9");
    const QString quotes = QString::fromUtf8("\u201CFine\u201D, it\u2019s\u00A0caf\u00E9");
    QTest::newRow("UTF-8 without mark, Latin-1 locale") << QByteArray("caf\xC3\xA9") << QByteArray("ISO-8859-1")
                                                        << QStringLiteral("caf") + e << "UTF-8";
    QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF" "caf\xC3\xA9") << QByteArray("ISO-8859-1")
                                     << QStringLiteral("caf") + e << "UTF-8";
    QTest::newRow("UTF-8 quotes, UTF-8 locale") << utf8Quotes << QByteArray("UTF-8") << quotes << "UTF-8";
    QTest::newRow("Windows-1252 quotes, UTF-8 locale")
            << windowsQuotes << QByteArray("UTF-8") << quotes << "Windows-1252";
    QTest::newRow("Windows-1252 quotes, Latin-1 locale")
            << windowsQuotes << QByteArray("ISO-8859-1") << quotes << "Windows-1252";
    QTest::newRow("Windows-1252 under that locale") << QByteArray("caf\xE9") << QByteArray("windows-1252")
                                                    << QStringLiteral("caf") + e << "Windows-1252";
    // One byte that is not UTF-8 decides for the whole file.
    QTest::newRow("UTF-8 but for the last byte")
            << QByteArray("caf\xC3\xA9 \xE9") << QByteArray("UTF-8")
            << QString::fromUtf8("caf\u00C3\u00A9 \u00E9") << "Windows-1252";
    // A table saved on a Russian system: read in the locale's encoding where the locale has
    // one of its own; a UTF-8 or C locale cannot say, and the Windows code page is taken.
    const QByteArray windows1251("\xCF\xF0\xE8\xE2\xE5\xF2,\xAB\xE4\xE0\xBB");
    const QString russian = QString::fromUtf8("\u041F\u0440\u0438\u0432\u0435\u0442,\u00AB\u0434\u0430\u00BB");
    QTest::newRow("Windows-1251 under that locale") << windows1251 << QByteArray("windows-1251") << russian
                                                    << "Windows-1251";
    QTest::newRow("Windows-1251 under a UTF-8 locale")
            << windows1251 << QByteArray("UTF-8") << QString::fromUtf8("\u00CF\u00F0\u00E8\u00E2\u00E5\u00F2,\u00AB\u00E4\u00E0\u00BB")
            << "Windows-1252";
    QTest::newRow("Windows-1252 quotes, C locale") << windowsQuotes << QByteArray("US-ASCII") << quotes
                                                   << "Windows-1252";
    QTest::newRow("KOI8-R under that locale") << QByteArray("\xF0\xD2\xC9\xD7\xC5\xD4") << QByteArray("KOI8-R")
                                              << russian.left(6) << "KOI8-R";
    // A mark decides before the locale.
    QTest::newRow("UTF-16 with mark, Windows-1251 locale")
            << QByteArray("\xFF\xFE\x1F\x04", 4) << QByteArray("windows-1251") << QString::fromUtf8("\u041F")
            << "UTF-16LE";
    QTest::newRow("UTF-16 with mark") << QByteArray("\xFF\xFE" "a\0b\0", 6) << QByteArray("UTF-8")
                                      << QStringLiteral("ab") << "UTF-16LE";
}

void TestCsvReader::decodesByMarkThenUtf8ThenLocaleEncoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, locale);
    QFETCH(QString, text);
    QTextCodec *previous = QTextCodec::codecForLocale();
    QTextCodec *localeCodec = QTextCodec::codecForName(locale);
    QVERIFY(localeCodec);
    QTextCodec::setCodecForLocale(localeCodec);
    const auto restoreLocale = qScopeGuard([previous] { QTextCodec::setCodecForLocale(previous); });
    QString encoding;
    const QString decoded = CsvReader::decode(bytes, nullptr, &encoding);
    QCOMPARE(decoded, text);
    QTEST(encoding, "encoding");

    // The model reads a file the same way and keeps the encoding for the import dialog.
    QBuffer buffer(&bytes);
    QxtCsvModel model;
    QCOMPARE(model.encoding(), QString());
    model.setSource(&buffer, true);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), text.section(QLatin1Char(','), 0, 0));
    QTEST(model.encoding(), "encoding");
}

void TestCsvReader::modelReadsHeaderAndRecords()
{
    QByteArray bytes("Name,Age?\nAnn,42,extra\nBo\n");
    QBuffer buffer(&bytes);
    QxtCsvModel model;
    model.setSource(&buffer, true);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Age?"));
    QVERIFY(!model.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString().startsWith(QLatin1Char('A')));
    QCOMPARE(model.data(model.index(0, 2)).toString(), QStringLiteral("extra"));
    QVERIFY(!model.data(model.index(1, 1)).isValid());
    QVERIFY(!model.data(model.index(0, 0), Qt::DecorationRole).isValid());
    QVERIFY(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    QCOMPARE(qxtVersion(), QStringLiteral("0.7.0"));
}

void TestCsvReader::unreadableFileKeepsTheHeader()
{
    QTemporaryDir dir;
    QxtCsvModel model;
    model.setHeaderData(QStringList{"kept"});
    model.setSource(dir.filePath(QStringLiteral("missing.csv")), true);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), 0);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("kept"));
}

void TestCsvReader::setDataPadsShortRecords()
{
    QByteArray bytes("a,b,c\nx\n");
    QBuffer buffer(&bytes);
    QxtCsvModel model;
    model.setSource(&buffer, false);
    QVERIFY(model.setData(model.index(1, 2), QStringLiteral("z")));
    QCOMPARE(model.data(model.index(1, 2)).toString(), QStringLiteral("z"));
    QCOMPARE(model.data(model.index(1, 1)).toString(), QString());
    QVERIFY(!model.setData(model.index(1, 2), QStringLiteral("z"), Qt::DecorationRole));
    QVERIFY(!model.setData(QModelIndex(), QStringLiteral("z")));
}

void TestCsvReader::tableOperationsFollowTheHeader()
{
    QByteArray bytes("h1,h2\na,b\n");
    QBuffer buffer(&bytes);
    QxtCsvModel model;
    model.setSource(&buffer, true);
    QVERIFY(model.insertColumns(1, 1));
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("h2"));
    QCOMPARE(model.data(model.index(0, 2)).toString(), QStringLiteral("b"));
    QVERIFY(model.removeColumns(0, 2));
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("h2"));
    QVERIFY(model.insertRows(0, 2));
    QCOMPARE(model.rowCount(), 3);
    QVERIFY(model.removeRows(0, 3));
    QVERIFY(!model.removeRows(0, 1));
}

QTEST_MAIN(TestCsvReader)
#include "tst_csvreader.moc"
