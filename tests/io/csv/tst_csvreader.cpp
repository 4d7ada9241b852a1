#include "csvreader.h"
#include "qxtcsvmodel.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using Records = QList<QStringList>;
Q_DECLARE_METATYPE(Records)

namespace {

// Started with this argument and a file, the test reads the file as the import dialog does
// and writes what it read as JSON: the header's cells joined by commas, the encoding and the note.
const char readArgument[] = "--read-csv";

int readInChild(const QString &path)
{
    QxtCsvModel model;
    model.setSource(path, true);
    QStringList header;
    for (int column = 0; column < model.columnCount(); ++column)
        header.append(model.headerData(column, Qt::Horizontal).toString());
    const QJsonObject read{{QStringLiteral("header"), header.join(QLatin1Char(','))},
                           {QStringLiteral("encoding"), model.encoding()},
                           {QStringLiteral("note"), model.encodingNote()}};
    QFile out;
    return out.open(stdout, QIODevice::WriteOnly) && out.write(QJsonDocument(read).toJson()) > 0 ? 0 : 1;
}

// Curly quotes, a curly apostrophe and a non-breaking space, as a spreadsheet saves them in
// the Windows code page and in UTF-8.
QByteArray windowsQuotes()
{
    return QByteArray("\x93" "Fine\x94 it\x92s\xA0" "caf\xE9");
}

QByteArray utf8Quotes()
{
    return QByteArray("\xE2\x80\x9C" "Fine\xE2\x80\x9D it\xE2\x80\x99s\xC2\xA0" "caf\xC3\xA9");
}

QString quotes()
{
    return QString::fromUtf8("\u201CFine\u201D it\u2019s\u00A0caf\u00E9");
}

bool makeLocale(const QString &directory, const QString &charmap, const QString &source, const QString &name)
{
    QProcess localedef;
    localedef.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    localedef.start(QStringLiteral("localedef"), {QStringLiteral("-f"), charmap, QStringLiteral("-i"), source,
                                                   directory + QLatin1Char('/') + name});
    if (!localedef.waitForFinished(120000)) {
        localedef.kill();
        localedef.waitForFinished(30000);
        return false;
    }
    // localedef warns (exit code 1) where a charmap lacks a character the locale names; the
    // locale is written all the same.
    return localedef.exitStatus() == QProcess::NormalExit && localedef.exitCode() <= 1
            && QFileInfo(directory + QLatin1Char('/') + name + QStringLiteral("/LC_CTYPE")).isFile();
}

// A folder of the locales the tests run under (for LOCPATH), made once; empty when they
// cannot be made.
QString generatedLocales()
{
    static QTemporaryDir directory;
    static const bool made = [] {
        const QString path = directory.path();
        const QString russian = QStringLiteral("ru_RU");
        return directory.isValid() && !QStandardPaths::findExecutable(QStringLiteral("localedef")).isEmpty()
                && makeLocale(path, QStringLiteral("CP1251"), russian, QStringLiteral("ru_RU.CP1251"))
                && makeLocale(path, QStringLiteral("KOI8-R"), russian, QStringLiteral("ru_RU.KOI8-R"))
                && makeLocale(path, QStringLiteral("ISO-8859-1"), QStringLiteral("en_US"), QStringLiteral("en_US.ISO-8859-1"));
    }();
    return made ? directory.path() : QString();
}

} // namespace

class TestCsvReader : public QObject
{
    Q_OBJECT

private slots:
    void parsesAsRfc4180_data();
    void parsesAsRfc4180();
    void decodesByMarkThenUtf8_data();
    void decodesByMarkThenUtf8();
    void notUtf8IsReadInTheSystemsEncoding_data();
    void notUtf8IsReadInTheSystemsEncoding();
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

void TestCsvReader::decodesByMarkThenUtf8_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("note");

    const QString e = QString(QChar(0xE9));
    QTest::newRow("UTF-8 without mark") << QByteArray("caf\xC3\xA9") << QStringLiteral("caf") + e << "UTF-8"
                                        << "Read as UTF-8.";
    QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF" "caf\xC3\xA9") << QStringLiteral("caf") + e
                                     << "UTF-8" << "Read as UTF-8, as the mark at the file's start says.";
    QTest::newRow("UTF-8 quotes") << utf8Quotes() << quotes() << "UTF-8" << "Read as UTF-8.";
    QTest::newRow("UTF-16 with mark") << QByteArray("\xFF\xFE" "a\0b\0", 6) << QStringLiteral("ab") << "UTF-16LE"
                                      << "Read as UTF-16LE, as the mark at the file's start says.";
    QTest::newRow("ASCII") << QByteArray("plain") << QStringLiteral("plain") << "UTF-8" << "Read as UTF-8.";
}

void TestCsvReader::decodesByMarkThenUtf8()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    CsvReader::Decoding decoding;
    QCOMPARE(CsvReader::decode(bytes, nullptr, &decoding), text);
    QTEST(decoding.encoding, "encoding");

    // The model reads a file the same way and keeps the encoding for the import dialog.
    QBuffer buffer(&bytes);
    QxtCsvModel model;
    QCOMPARE(model.encoding(), QString());
    QCOMPARE(model.encodingNote(), QString());
    model.setSource(&buffer, true);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), text);
    QTEST(model.encoding(), "encoding");
    QTEST(model.encodingNote(), "note");
}

void TestCsvReader::notUtf8IsReadInTheSystemsEncoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoding");

    // "Число,«да»" as a spreadsheet on a Russian Windows system saves it, and on an older
    // Russian Unix system.
    const QByteArray windows1251("\xD7\xE8\xF1\xEB\xEE,\xAB\xE4\xE0\xBB");
    const QByteArray koi8r("\xFE\xC9\xD3\xCC\xCF,\xC4\xC1");
    const QString russian = QString::fromUtf8("\u0427\u0438\u0441\u043B\u043E,\u00AB\u0434\u0430\u00BB");
    // The same bytes in Windows-1252, where the system cannot say.
    const QString western = QString::fromUtf8("\u00D7\u00E8\u00F1\u00EB\u00EE,\u00AB\u00E4\u00E0\u00BB");
    const QString cp1251 = QStringLiteral("ru_RU.CP1251");

    QTest::newRow("Windows-1251, CP1251 locale") << windows1251 << QStringList{"LC_ALL=" + cp1251} << russian
                                                  << "Windows-1251";
    QTest::newRow("Windows-1251, CP1251 by LANG") << windows1251 << QStringList{"LANG=" + cp1251} << russian
                                                   << "Windows-1251";
    // The variables count as the C library counts them: LC_ALL, then LC_CTYPE, then LANG.
    QTest::newRow("Windows-1251, CP1251 by LC_CTYPE over a UTF-8 LANG")
            << windows1251 << QStringList{"LANG=C.UTF-8", "LC_CTYPE=" + cp1251} << russian << "Windows-1251";
    QTest::newRow("Windows-1251, UTF-8 LC_ALL over a CP1251 LC_CTYPE")
            << windows1251 << QStringList{"LC_ALL=C.UTF-8", "LC_CTYPE=" + cp1251} << western << "Windows-1252";
    QTest::newRow("Windows-1251, UTF-8 locale") << windows1251 << QStringList{"LC_ALL=C.UTF-8"} << western
                                                 << "Windows-1252";
    QTest::newRow("Windows-1251, C locale") << windows1251 << QStringList{"LC_ALL=C"} << western << "Windows-1252";
    QTest::newRow("Windows-1251, no locale set") << windows1251 << QStringList{} << western << "Windows-1252";
    // As the C library does with a locale it cannot find: the C locale.
    QTest::newRow("Windows-1251, locale not installed")
            << windows1251 << QStringList{"LC_ALL=xx_XX.CP1251"} << western << "Windows-1252";
    QTest::newRow("KOI8-R, KOI8-R locale") << koi8r << QStringList{"LC_ALL=ru_RU.KOI8-R"}
                                           << QString::fromUtf8("\u0427\u0438\u0441\u043B\u043E,\u0434\u0430")
                                           << "KOI8-R";
    // A Latin-1 system reads the Windows code page, which has the curly quotes Latin-1 lacks.
    QTest::newRow("Windows-1252 quotes, Latin-1 locale") << windowsQuotes() << QStringList{"LC_ALL=en_US.ISO-8859-1"}
                                                         << quotes() << "Windows-1252";
    QTest::newRow("Windows-1252 quotes, C locale") << windowsQuotes() << QStringList{"LC_ALL=C"} << quotes()
                                                   << "Windows-1252";
    // One byte that is not UTF-8 decides for the whole file.
    QTest::newRow("UTF-8 but for the last byte, UTF-8 locale")
            << QByteArray("caf\xC3\xA9 \xE9") << QStringList{"LC_ALL=C.UTF-8"}
            << QString::fromUtf8("caf\u00C3\u00A9 \u00E9") << "Windows-1252";
    // UTF-8 and a mark decide before the system.
    QTest::newRow("UTF-8, CP1251 locale") << russian.toUtf8() << QStringList{"LC_ALL=" + cp1251} << russian
                                          << "UTF-8";
    QTest::newRow("UTF-16 with mark, CP1251 locale") << QByteArray("\xFF\xFE\x27\x04", 4)
                                                     << QStringList{"LC_ALL=" + cp1251} << russian.left(1)
                                                     << "UTF-16LE";
}

// The system's encoding is the process's own: each table is read by a copy of this test
// started under the locale, as the program would be. The locales are made with localedef.
void TestCsvReader::notUtf8IsReadInTheSystemsEncoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, environment);
    QFETCH(QString, text);
    QFETCH(QString, encoding);
    const QString locales = generatedLocales();
    if (locales.isEmpty())
        QSKIP("localedef or the locale sources (Debian package locales) are missing: no CP1251 locale can be made");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("table.csv")));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();

    QProcessEnvironment childEnvironment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"LC_ALL", "LC_CTYPE", "LANG", "LANGUAGE"})
        childEnvironment.remove(QString::fromLatin1(name));
    childEnvironment.insert(QStringLiteral("LOCPATH"), locales);
    for (const QString &variable : qAsConst(environment))
        childEnvironment.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
    QProcess child;
    child.setProcessEnvironment(childEnvironment);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(readArgument), file.fileName()});
    const auto stop = qScopeGuard([&child] {
        if (child.state() != QProcess::NotRunning) {
            child.kill();
            child.waitForFinished(30000);
        }
    });
    QVERIFY2(child.waitForFinished(60000), "the child did not end");
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() == 0, child.readAllStandardError().constData());

    const QJsonObject read = QJsonDocument::fromJson(child.readAllStandardOutput()).object();
    QCOMPARE(read.value(QStringLiteral("header")).toString(), text);
    QCOMPARE(read.value(QStringLiteral("encoding")).toString(), encoding);
    const QString note = read.value(QStringLiteral("note")).toString();
    if (encoding == QLatin1String("UTF-8"))
        QCOMPARE(note, QStringLiteral("Read as UTF-8."));
    else if (encoding == QLatin1String("UTF-16LE"))
        QCOMPARE(note, QStringLiteral("Read as UTF-16LE, as the mark at the file's start says."));
    else if (encoding == QLatin1String("Windows-1252"))
        QCOMPARE(note, QStringLiteral("Read as Windows-1252: the file is not UTF-8."));
    else
        QCOMPARE(note, QStringLiteral("Read as %1 (the system's encoding): the file is not UTF-8.").arg(encoding));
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

int main(int argc, char **argv)
{
    // As the program starts: the application takes the locale from the environment.
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], readArgument) == 0)
        return readInChild(QString::fromLocal8Bit(argv[2]));
    TestCsvReader test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_csvreader.moc"
