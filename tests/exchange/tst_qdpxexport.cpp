#include "answermarkuploader.h"
#include "bzxfile.h"
#include "codedprojects.h"
#include "filemanipulationcommand.h"
#include "messagecapture.h"
#include "qdpxexporter.h"
#include "qdpximporter.h"
#include "qdpxfixture.h"
#include "sharedmodelaccess.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <QtTest>

#include <ctime>

#include <sys/stat.h>

namespace {

const QString guidPattern = QStringLiteral("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The code points [start, end) of text, as the exchange counts positions.
QString codePointSlice(const QString &text, int start, int end)
{
    const QVector<uint> points = text.toUcs4();
    return QString::fromUcs4(points.mid(start, end - start).constData(), end - start);
}

QString sql(const char *text)
{
    return QString::fromUtf8(text);
}

// The code book of a project document as read by a streaming reader (a tree reader would
// recurse on a deep one): each code as "name<parent name" ("-" at the top), the deepest
// nesting, and the CodeRefs whose Code is missing.
struct CodeBookShape
{
    QStringList codes;
    int depth = 0;
    QStringList danglingRefs;
};

CodeBookShape codeBookShape(const QByteArray &document)
{
    CodeBookShape shape;
    QStringList open;  // names of the codes the reader is in
    QSet<QString> guids;
    QStringList refs;
    QXmlStreamReader reader(document);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("Code")) {
            const QString name = reader.attributes().value(QStringLiteral("name")).toString();
            shape.codes.append(name + QLatin1Char('<') + (open.isEmpty() ? QStringLiteral("-") : open.last()));
            guids.insert(reader.attributes().value(QStringLiteral("guid")).toString());
            open.append(name);
            shape.depth = qMax(shape.depth, open.size());
        } else if (reader.isEndElement() && reader.name() == QLatin1String("Code")) {
            open.removeLast();
        } else if (reader.isStartElement() && reader.name() == QLatin1String("CodeRef")) {
            refs.append(reader.attributes().value(QStringLiteral("targetGUID")).toString());
        }
    }
    if (reader.hasError())
        shape.danglingRefs.append(reader.errorString());
    for (const QString &ref : qAsConst(refs)) {
        if (!guids.contains(ref))
            shape.danglingRefs.append(ref);
    }
    shape.codes.sort();
    return shape;
}

} // namespace

class TestQdpxExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void escapeText_data();
    void escapeText();
    void archiveHoldsTheDocumentAndOneWordFilePerSource();
    void everyExportValidates_data();
    void everyExportValidates();
    void elementsCarryTheProjectsRecords();
    void sourcesWithEqualMetadataFormOneCase();
    void selectionsCountCodePointsOfTheJoinedAnswers();
    void codingsKeepTheirWordsThroughExportAndImport_data();
    void codingsKeepTheirWordsThroughExportAndImport();
    void secondExportKeepsTheGuidsOfZelbisSourcesAndKeys();
    void codeTreesExportWhole_data();
    void codeTreesExportWhole();
    void failedExportKeepsTheOldTarget_data();
    void failedExportKeepsTheOldTarget();
    void exportQDPXAddsTheSuffix();
    void archiveTakesTheUsersPermissions();

private:
    // Makes the named kind of project file and opens it.
    bool openKind(const QString &kind);
    QString exportOpenProject(const QString &name);

    QTemporaryDir m_tmp;
    std::unique_ptr<QdpxFixture> m_fixture;
    int m_files = 0;
};

void TestQdpxExport::initTestCase()
{
    // The work folders go to the temporary directory, so that the tests can see them all.
    QVERIFY(m_tmp.isValid());
    qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
    // Half an hour off UTC all year: a time written in local time cannot pass.
    qputenv("TZ", "Asia/Kolkata");
#ifndef Q_OS_WIN
    tzset();
#endif
    m_fixture = std::make_unique<QdpxFixture>();
    FileManipulationCommand::setCurrentAuthor(QStringLiteral("Exporter"));
}

void TestQdpxExport::cleanup()
{
    m_fixture->close();
    QCOMPARE(QdpxFixture::workFolders(), QStringList());
}

bool TestQdpxExport::openKind(const QString &kind)
{
    const QString name = QStringLiteral("%1-%2.bzx").arg(kind).arg(++m_files);
    QString password;
    if (kind == QLatin1String("protected"))
        password = QStringLiteral("secret");
    return m_fixture->createKind(kind, name, password) && m_fixture->open(name, password);
}

QString TestQdpxExport::exportOpenProject(const QString &name)
{
    const QString target = m_fixture->path(name);
    QDPXExporter exporter(QdpxFixture::store());
    return exporter.exportToFile(target) ? target : QString();
}

void TestQdpxExport::escapeText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escaped");
    QTest::newRow("entities") << QStringLiteral("A&B<\"C\">") << QStringLiteral("A&amp;B&lt;&quot;C&quot;&gt;");
    QTest::newRow("markup tags") << QStringLiteral("<b>x</b> <i>y</i><u>z</u>") << QStringLiteral("x yz");
    QTest::newRow("forbidden characters keep their places")
            << QString::fromUtf8("a\x01\x0b\x1f\xef\xbf\xbe\xef\xbf\xbf" "b") << QStringLiteral("a     b");
    QTest::newRow("form feed") << QStringLiteral("a\fb") << QStringLiteral("a\nb");
    QTest::newRow("unpaired surrogate") << QString(QChar(0xD800)) + QStringLiteral("x") << QStringLiteral(" x");
    QTest::newRow("emoji stays") << QString::fromUtf8("😀") << QString::fromUtf8("😀");
    QTest::newRow("carriage return survives reading") << QStringLiteral("a\r\nb\tc") << QStringLiteral("a&#13;\nb\tc");
}

void TestQdpxExport::escapeText()
{
    QFETCH(QString, text);
    QFETCH(QString, escaped);
    QCOMPARE(QDPXExporter::escapeText(text), escaped);
    QString attribute = escaped;
    QCOMPARE(QDPXExporter::escapeAttribute(text),
             attribute.replace(QLatin1Char('\n'), QStringLiteral("&#10;")).replace(QLatin1Char('\t'), QStringLiteral("&#9;")));
}

void TestQdpxExport::archiveHoldsTheDocumentAndOneWordFilePerSource()
{
    QVERIFY(openKind(QStringLiteral("full")));
    const QString archive = exportOpenProject(QStringLiteral("full.qdpx"));
    QVERIFY(!archive.isEmpty());
    QMap<QString, QByteArray> entries = QdpxFixture::zipEntries(archive);
    // A folder entry may be listed too.
    entries.remove(QStringLiteral("sources"));
    entries.remove(QStringLiteral("sources/"));
    const QDomDocument document = QdpxFixture::projectDocument(archive);
    QStringList expected{QStringLiteral("project.qde")};
    const QList<QDomElement> sources = elementsNamed(document, QStringLiteral("TextSource"));
    QCOMPARE(sources.size(), 2);
    for (const QDomElement &source : sources) {
        const QString guid = source.attribute(QStringLiteral("guid"));
        QVERIFY(QRegularExpression(QStringLiteral("^%1$").arg(guidPattern)).match(guid).hasMatch());
        QCOMPARE(source.attribute(QStringLiteral("richTextPath")), QStringLiteral("internal://%1.docx").arg(guid));
        expected.append(QStringLiteral("sources/%1.docx").arg(guid));
        QVERIFY(entries.value(expected.last()).startsWith("PK"));
    }
    expected.sort();
    QCOMPARE(entries.keys().join(QLatin1Char(' ')), expected.join(QLatin1Char(' ')));
}

void TestQdpxExport::everyExportValidates_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"empty", "full", "nested zelbis", "memos", "multiple choice", "groups", "two answers",
                             "control characters", "protected"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

void TestQdpxExport::everyExportValidates()
{
    QFETCH(QString, kind);
    QVERIFY(openKind(kind));
    const QString archive = exportOpenProject(QStringLiteral("valid.qdpx"));
    QVERIFY(!archive.isEmpty());
    const QByteArray document = QdpxFixture::zipEntries(archive).value(QStringLiteral("project.qde"));
    QVERIFY(document.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Project\n  xmlns=\"urn:QDA-XML:project:1.0\""));
    const QString errors = QdpxFixture::schemaErrors(document);
    QVERIFY2(errors.isEmpty(), qPrintable(errors + QString::fromUtf8(document)));
    // The validator does refuse: the namespace as once written, and a missing required attribute.
    QVERIFY(!QdpxFixture::schemaErrors(QByteArray(document).replace("project:1.0\"", "project:1:0\"")).isEmpty());
    QVERIFY(!QdpxFixture::schemaErrors(QByteArray(document).replace("origin=", "nme=").replace(" name=", " origin=")).isEmpty());
}

void TestQdpxExport::elementsCarryTheProjectsRecords()
{
    QVERIFY(openKind(QStringLiteral("nested zelbis")));
    QdpxFixture::store()->setCurrentAuthor(QStringLiteral("Exporter"));
    const QString archive = exportOpenProject(QStringLiteral("nested.qdpx"));
    const QByteArray bytes = QdpxFixture::zipEntries(archive).value(QStringLiteral("project.qde"));
    const QDomDocument document = QdpxFixture::projectDocument(archive);
    const QDomElement root = document.documentElement();
    QCOMPARE(root.attribute(QStringLiteral("name")), QFileInfo(QdpxFixture::store()->fileName()).fileName());
    QVERIFY(root.attribute(QStringLiteral("name")).endsWith(QLatin1String(".bzx")));
    QCOMPARE(root.attribute(QStringLiteral("origin")), QStringLiteral("Velkaro 2.1 Windows"));
    QCOMPARE(root.attribute(QStringLiteral("modifiedDateTime")), QStringLiteral("1970-01-01T00:00:01Z"));
    QCOMPARE(QDateTime::fromString(root.attribute(QStringLiteral("modifiedDateTime")), Qt::ISODate).toSecsSinceEpoch(), 1);
    // The author named as modifying user is listed.
    const QList<QDomElement> users = elementsNamed(document, QStringLiteral("User"));
    QCOMPARE(users.size(), 1);
    QCOMPARE(users.first().attribute(QStringLiteral("name")), QStringLiteral("Exporter"));
    QCOMPARE(users.first().attribute(QStringLiteral("guid")), root.attribute(QStringLiteral("modifyingUserGUID")));

    // The tree: Top (description, Middle (Leaf)), then the untitled one, empty.
    const QList<QDomElement> codes = elementsNamed(document, QStringLiteral("Code"));
    QCOMPARE(codes.size(), 4);
    QCOMPARE(codes.at(0).attribute(QStringLiteral("name")), QStringLiteral("Top"));
    QCOMPARE(codes.at(0).attribute(QStringLiteral("color")), QStringLiteral("#102030"));
    QCOMPARE(codes.at(0).firstChildElement(QStringLiteral("Description")).text(), QStringLiteral("has a description"));
    QCOMPARE(codes.at(1).parentNode().toElement(), codes.at(0));
    QVERIFY(codes.at(1).firstChildElement(QStringLiteral("Description")).isNull());
    QCOMPARE(codes.at(2).parentNode().toElement(), codes.at(1));
    QCOMPARE(codes.at(3).attribute(QStringLiteral("name")), QStringLiteral("Untitled"));
    QCOMPARE(codes.at(3).attribute(QStringLiteral("color")), QStringLiteral("#abcdef"));
    QVERIFY(!codes.at(3).hasChildNodes());
    QCOMPARE(codes.at(0).attribute(QStringLiteral("guid")),
             QdpxFixture::store()->zelbiModelAccess()->exchangeGuid(1).toString(QUuid::WithoutBraces));
    // Sections without content are left out, one element per line.
    for (const char *absent : {"Notes", "Sets", "Sources", "Cases", "Variables"})
        QVERIFY2(elementsNamed(document, QString::fromLatin1(absent)).isEmpty(), absent);
    QVERIFY(bytes.contains("\n      <Code guid="));
}

void TestQdpxExport::sourcesWithEqualMetadataFormOneCase()
{
    const QString name = QStringLiteral("cases.bzx");
    ProjectFiles &files = m_fixture->files();
    QVERIFY(files.create(name, true));
    QVERIFY(files.exec(name, sql(
            "INSERT INTO tbl_source (sourceId, title, icon, author, timestamp) VALUES"
            " (1, 'A&B<\"C\">', 'doc', 'ann', 1), (2, 'two', 'doc', 'ann', 1), (3, 'three', 'doc', 'ann', 1), (4, 'four', 'doc', 'ann', 1);\n"
            "INSERT INTO tbl_question (questionId, question, questionOrder) VALUES (1, '', 1);\n"
            "INSERT INTO tbl_question_answer (answerId, questionId, sourceId, author, answer, timestamp) VALUES (1, 1, 1, 'ann', '<b>x</b>', 1);\n"
            "INSERT INTO tbl_source_metadata_key (keyId, key, multipleChoice, sortValuesAlphabetically) VALUES (1, 'City', 0, 0);\n"
            "INSERT INTO tbl_source_metadata_value (valueId, keyId, value) VALUES (1, 1, 'Ghent');\n"
            "INSERT INTO tbl_source_metadata (metadataId, sourceId, keyId, valueId, author, timestamp) VALUES"
            " (1, 1, 1, 1, 'ann', 1), (2, 2, 1, 1, 'ann', 1), (3, 4, 1, 1, 'ann', 1)")));
    QVERIFY(m_fixture->open(name));
    const QString archive = exportOpenProject(QStringLiteral("cases.qdpx"));
    const QByteArray bytes = QdpxFixture::zipEntries(archive).value(QStringLiteral("project.qde"));
    QVERIFY(bytes.contains("name=\"A&amp;B&lt;&quot;C&quot;&gt;\""));
    QVERIFY(bytes.contains("<PlainTextContent>x</PlainTextContent>"));
    const QDomDocument document = QdpxFixture::projectDocument(archive);
    QVERIFY(elementsNamed(document, QStringLiteral("Notes")).isEmpty());
    const QList<QDomElement> cases = elementsNamed(document, QStringLiteral("Case"));
    QCOMPARE(cases.size(), 2);
    const auto refs = [](const QDomElement &c, const QString &name) {
        QStringList targets;
        for (QDomElement e = c.firstChildElement(name); !e.isNull(); e = e.nextSiblingElement(name))
            targets.append(e.attribute(QStringLiteral("targetGUID")));
        return targets;
    };
    BZXFile *store = QdpxFixture::store();
    const auto guid = [store](int id) { return store->sourceGuid(id).toString(QUuid::WithoutBraces); };
    QCOMPARE(refs(cases.at(0), QStringLiteral("SourceRef")), (QStringList{guid(1), guid(2), guid(4)}));
    QCOMPARE(cases.at(0).elementsByTagName(QStringLiteral("TextValue")).at(0).toElement().text(), QStringLiteral("Ghent"));
    QCOMPARE(refs(cases.at(1), QStringLiteral("SourceRef")), QStringList{guid(3)});
    QVERIFY(refs(cases.at(1), QStringLiteral("VariableValue")).isEmpty());
}

void TestQdpxExport::selectionsCountCodePointsOfTheJoinedAnswers()
{
    QVERIFY(openKind(QStringLiteral("two answers")));
    const QDomDocument document = QdpxFixture::projectDocument(exportOpenProject(QStringLiteral("two.qdpx")));
    const QString content = elementsNamed(document, QStringLiteral("PlainTextContent")).first().text();
    // A blank line between the answers keeps their words apart.
    QCOMPARE(content, QString::fromUtf8("One 😀 two\n\nThree four five"));
    QStringList covered;
    for (const QDomElement &selection : elementsNamed(document, QStringLiteral("PlainTextSelection"))) {
        covered.append(codePointSlice(content, selection.attribute(QStringLiteral("startPosition")).toInt(),
                                      selection.attribute(QStringLiteral("endPosition")).toInt()));
    }
    // Two highlights, then the memo's selection inside its note.
    QCOMPARE(covered, (QStringList{QStringLiteral("two"), QStringLiteral("four"), QStringLiteral("five")}));
    const QList<QDomElement> noteRefs = elementsNamed(document, QStringLiteral("NoteRef"));
    QCOMPARE(noteRefs.size(), 1);
    QCOMPARE(noteRefs.first().attribute(QStringLiteral("targetGUID")),
             elementsNamed(document, QStringLiteral("Note")).first().attribute(QStringLiteral("guid")));
}

void TestQdpxExport::codingsKeepTheirWordsThroughExportAndImport_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("codings");

    QTest::newRow("two answers")
            << QStringList{QString::fromUtf8("One 😀 two"), QStringLiteral("Three <b>four</b> five")}
            << QStringList{QStringLiteral("highlight|A|7|3|1"), QString::fromUtf8("highlight|Smile|4|6|1"),
                           QStringLiteral("highlight|B|6|4|2"), QStringLiteral("highlight|Start|0|5|2"),
                           QStringLiteral("memo|on five|11|4|2")};
    for (quint32 seed = 1; seed <= 8; ++seed) {
        CodedTextGenerator generator(seed);
        const CodedTextGenerator::Text first = generator.text(40);
        const CodedTextGenerator::Text second = generator.text(40);
        QStringList codings;
        codings << CodedProjects::codings(QStringLiteral("highlight"), QStringLiteral("first"), generator.spans(first, 4), 1)
                << CodedProjects::codings(QStringLiteral("memo"), QStringLiteral("first note"), generator.spans(first, 2), 1)
                << CodedProjects::codings(QStringLiteral("highlight"), QStringLiteral("second"), generator.spans(second, 4), 2)
                << CodedProjects::codings(QStringLiteral("memo"), QStringLiteral("second note"), generator.spans(second, 2), 2);
        QTest::addRow("generated, seed %u", seed) << QStringList{first.markup(), second.markup()} << codings;
    }
}

void TestQdpxExport::codingsKeepTheirWordsThroughExportAndImport()
{
    QFETCH(QStringList, answers);
    QFETCH(QStringList, codings);
    ProjectFiles &files = m_fixture->files();
    const QString name = QStringLiteral("coded-%1.bzx").arg(++m_files);
    QVERIFY(CodedProjects::create(files, name, answers, codings));
    const CoveredText::Spans before = CodedProjects::covered(files, name);
    QVERIFY(m_fixture->open(name));
    const QString archive = exportOpenProject(QStringLiteral("coded-%1.qdpx").arg(m_files));
    QVERIFY(!archive.isEmpty());

    // The document is valid, and every selection's code points are the coded text.
    const QByteArray bytes = QdpxFixture::zipEntries(archive).value(QStringLiteral("project.qde"));
    const QString errors = QdpxFixture::schemaErrors(bytes);
    QVERIFY2(errors.isEmpty(), qPrintable(errors));
    const QDomDocument document = QdpxFixture::projectDocument(archive);
    QHash<QString, QString> codeNames;
    for (const QDomElement &code : elementsNamed(document, QStringLiteral("Code")))
        codeNames.insert(code.attribute(QStringLiteral("guid")), code.attribute(QStringLiteral("name")));
    const QList<QDomElement> sources = elementsNamed(document, QStringLiteral("TextSource"));
    QCOMPARE(sources.size(), 1);
    const QString content = sources.first().firstChildElement(QStringLiteral("PlainTextContent")).text();
    const auto slice = [&content](const QDomElement &selection) {
        return CoveredText::codePointSlice(content, selection.attribute(QStringLiteral("startPosition")).toInt(),
                                           selection.attribute(QStringLiteral("endPosition")).toInt());
    };
    CoveredText::Spans exported;
    for (QDomElement selection = sources.first().firstChildElement(QStringLiteral("PlainTextSelection"));
         !selection.isNull(); selection = selection.nextSiblingElement(QStringLiteral("PlainTextSelection"))) {
        const QString code = selection.elementsByTagName(QStringLiteral("CodeRef")).at(0).toElement().attribute(
                QStringLiteral("targetGUID"));
        exported.append({QStringLiteral("highlight ") + codeNames.value(code), slice(selection)});
    }
    for (const QDomElement &note : elementsNamed(document, QStringLiteral("Note"))) {
        exported.append({QStringLiteral("memo ") + note.firstChildElement(QStringLiteral("PlainTextContent")).text(),
                         slice(note.firstChildElement(QStringLiteral("PlainTextSelection")))});
    }
    QStringList differences = CoveredText::differences(before, exported);
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));

    // Read back, the answers stand apart and every coding is on its words.
    const QString imported = QStringLiteral("imported-%1.bzx").arg(m_files);
    QVERIFY(m_fixture->createAndOpen(imported, true));
    QVERIFY(QDPXImporter::importQDPX(QdpxFixture::store(), archive, QStringLiteral("Importer"), 800, 600));
    QVERIFY(QdpxFixture::waitForModels());
    QStringList shown;
    for (const QString &answer : answers)
        shown.append(AnswerMarkupLoader::shownText(answer));
    const QVariantList texts = files.column(imported, QStringLiteral("SELECT answer FROM tbl_question_answer"));
    QCOMPARE(texts.size(), 1);
    QCOMPARE(AnswerMarkupLoader::shownText(texts.first().toString()), shown.join(QStringLiteral("\n\n")));
    differences = CoveredText::differences(before, CodedProjects::covered(files, imported));
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));
}

void TestQdpxExport::secondExportKeepsTheGuidsOfZelbisSourcesAndKeys()
{
    QVERIFY(openKind(QStringLiteral("full")));
    const auto guids = [](const QDomDocument &document) {
        QStringList result;
        for (const char *name : {"Code", "TextSource", "Variable", "Case", "Note", "Set"}) {
            for (const QDomElement &e : elementsNamed(document, QString::fromLatin1(name)))
                result.append(QStringLiteral("%1 %2").arg(QLatin1String(name), e.attribute(QStringLiteral("guid"))));
        }
        return result;
    };
    const QStringList first = guids(QdpxFixture::projectDocument(exportOpenProject(QStringLiteral("first.qdpx"))));
    const QStringList second = guids(QdpxFixture::projectDocument(exportOpenProject(QStringLiteral("second.qdpx"))));
    QCOMPARE(first.size(), second.size());
    for (int i = 0; i < first.size(); ++i) {
        const bool kept = first.at(i).startsWith(QLatin1String("Code ")) || first.at(i).startsWith(QLatin1String("TextSource "))
                          || first.at(i).startsWith(QLatin1String("Variable "));
        QVERIFY2((first.at(i) == second.at(i)) == kept, qPrintable(first.at(i) + QStringLiteral(" / ") + second.at(i)));
    }
}

void TestQdpxExport::codeTreesExportWhole_data()
{
    QTest::addColumn<QString>("zelbis");  // SQL inserting them
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("depth");
    QTest::addColumn<QStringList>("shape");  // checked when not empty
    QTest::addColumn<bool>("validate");  // the validator takes long on a deep tree

    const QString chain = QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
            " INSERT INTO tbl_zelbi (zelbiId, parentZelbiId, color, title, description, timestamp, author, x, y)"
            " SELECT i, CASE WHEN i = 1 THEN -1 ELSE i - 1 END, '#ff0000', 'c' || i, CASE WHEN i % 2 THEN 'd' ELSE '' END,"
            " 1, 'a', 0, 0 FROM n");
    QTest::newRow("30,000 levels") << chain.arg(30000) << 30000 << 30000 << QStringList() << false;
    QTest::newRow("100 levels") << chain.arg(100) << 100 << 100 << QStringList() << true;
    const QString zelbis = QStringLiteral(
            "INSERT INTO tbl_zelbi (zelbiId, parentZelbiId, color, title, description, timestamp, author, x, y) VALUES %1;\n"
            "INSERT INTO tbl_source (sourceId, title, icon, author, timestamp) VALUES (1, 's', 'doc', 'ann', 1);\n"
            "INSERT INTO tbl_question (questionId, question, questionOrder) VALUES (1, '', 1);\n"
            "INSERT INTO tbl_question_answer (answerId, questionId, sourceId, author, answer, timestamp)"
            " VALUES (1, 1, 1, 'ann', 'abcdefghij', 1);\n"
            "INSERT INTO tbl_highlight (highlightId, zelbiId, sourceId, questionId, start, length, author, timestamp)"
            " VALUES (1, 1, 1, 1, 0, 2, 'ann', 1), (2, 2, 1, 1, 2, 2, 'ann', 1), (3, 3, 1, 1, 4, 2, 'ann', 1),"
            " (4, 4, 1, 1, 6, 2, 'ann', 1)");
    // Damaged files: 1 and 2 each other's parent, 3 below 1, 4 on top.
    QTest::newRow("parent cycle")
            << zelbis.arg(QStringLiteral("(1, 2, '#ff0000', 'one', '', 1, 'a', 0, 0), (2, 1, '#ff0000', 'two', '', 1, 'a', 0, 0),"
                                         " (3, 1, '#ff0000', 'three', '', 1, 'a', 0, 0), (4, -1, '#ff0000', 'four', '', 1, 'a', 0, 0)"))
            << 4 << 2 << QStringList{QStringLiteral("four<-"), QStringLiteral("one<-"), QStringLiteral("three<one"), QStringLiteral("two<-")}
            << true;
    QTest::newRow("own parent and missing parent")
            << zelbis.arg(QStringLiteral("(1, 1, '#ff0000', 'one', '', 1, 'a', 0, 0), (2, 9, '#ff0000', 'two', '', 1, 'a', 0, 0),"
                                         " (3, 2, '#ff0000', 'three', '', 1, 'a', 0, 0), (4, 3, '#ff0000', 'four', '', 1, 'a', 0, 0)"))
            << 4 << 3 << QStringList{QStringLiteral("four<three"), QStringLiteral("one<-"), QStringLiteral("three<two"), QStringLiteral("two<-")}
            << true;
    // A cycle of three with a chain hanging below it.
    QTest::newRow("cycle of three")
            << zelbis.arg(QStringLiteral("(1, 3, '#ff0000', 'one', '', 1, 'a', 0, 0), (2, 1, '#ff0000', 'two', '', 1, 'a', 0, 0),"
                                         " (3, 2, '#ff0000', 'three', '', 1, 'a', 0, 0), (4, 2, '#ff0000', 'four', '', 1, 'a', 0, 0),"
                                         " (5, 4, '#ff0000', 'five', '', 1, 'a', 0, 0)"))
            << 5 << 3 << QStringList{QStringLiteral("five<four"), QStringLiteral("four<two"), QStringLiteral("one<-"), QStringLiteral("three<-"), QStringLiteral("two<-")}
            << true;
}

void TestQdpxExport::codeTreesExportWhole()
{
    QFETCH(QString, zelbis);
    QFETCH(int, count);
    QFETCH(int, depth);
    QFETCH(QStringList, shape);
    QFETCH(bool, validate);
    const QString name = QStringLiteral("tree-%1.bzx").arg(++m_files);
    QVERIFY(m_fixture->files().create(name, true));
    QVERIFY(m_fixture->files().exec(name, zelbis));
    QVERIFY(m_fixture->open(name));
    const QString archive = exportOpenProject(QStringLiteral("tree.qdpx"));
    QVERIFY(!archive.isEmpty());
    const QByteArray document = QdpxFixture::zipEntries(archive).value(QStringLiteral("project.qde"));
    const CodeBookShape found = codeBookShape(document);
    QCOMPARE(found.codes.size(), count);
    QCOMPARE(found.depth, depth);
    if (!shape.isEmpty())
        QCOMPARE(found.codes, shape);
    // Every coding's code is in the code book.
    QCOMPARE(found.danglingRefs, QStringList());
    // The document grows with the number of codes, not with the square of the depth.
    QVERIFY2(document.size() < 2000 + count * 300, qPrintable(QString::number(document.size())));
    if (validate) {
        const QString errors = QdpxFixture::schemaErrors(document);
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
    }
}

void TestQdpxExport::failedExportKeepsTheOldTarget_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("no project open") << QStringLiteral("closed");
    QTest::newRow("target is a folder") << QStringLiteral("folder");
    QTest::newRow("target folder is missing") << QStringLiteral("missing");
}

void TestQdpxExport::failedExportKeepsTheOldTarget()
{
    QFETCH(QString, failure);
    QVERIFY(openKind(QStringLiteral("full")));
    QString target = m_fixture->path(QStringLiteral("old.qdpx"));
    const QByteArray old("an older archive");
    {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    if (failure == QLatin1String("closed")) {
        m_fixture->close();
    } else if (failure == QLatin1String("folder")) {
        target = m_fixture->path(QStringLiteral("folder.qdpx"));
        QVERIFY(QDir().mkpath(target + QStringLiteral("/inside")));
    } else {
        target = m_fixture->path(QStringLiteral("missing/new.qdpx"));
    }
    MessageCapture capture;
    QDPXExporter exporter(QdpxFixture::store());
    QVERIFY(!exporter.exportToFile(target));
    QCOMPARE(capture.contains(target + QStringLiteral(" already exists and cannot be removed!")),
             failure == QLatin1String("folder"));
    QCOMPARE(fileBytes(m_fixture->path(QStringLiteral("old.qdpx"))), old);
    // No partial archive beside the targets.
    QCOMPARE(QDir(m_fixture->path(QString())).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(QdpxFixture::workFolders(), QStringList());
}

void TestQdpxExport::exportQDPXAddsTheSuffix()
{
    QVERIFY(openKind(QStringLiteral("memos")));
    const QString old = m_fixture->path(QStringLiteral("named.qdpx"));
    {
        QFile file(old);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    QVERIFY(QDPXExporter::exportQDPX(QdpxFixture::store(), m_fixture->path(QStringLiteral("named"))));
    const QDomDocument document = QdpxFixture::projectDocument(old);
    QCOMPARE(elementsNamed(document, QStringLiteral("Note")).size(), 2);
    // The highlight of a zelbi that is gone codes nothing.
    QVERIFY(elementsNamed(document, QStringLiteral("PlainTextSelection")).size() == 2);
    QVERIFY(QDPXExporter::exportQDPX(QdpxFixture::store(), m_fixture->path(QStringLiteral("upper.QDPX"))));
    QVERIFY(QFile::exists(m_fixture->path(QStringLiteral("upper.QDPX"))));
}


// The archive is written as a temporary file first, which only its owner may read; the
// exported file has the permissions of a file the user makes, or those of the one it replaces.
void TestQdpxExport::archiveTakesTheUsersPermissions()
{
    QVERIFY(openKind(QStringLiteral("memos")));
    const mode_t previous = ::umask(022);
    const QString fresh = m_fixture->path(QStringLiteral("fresh.qdpx"));
    const QString kept = m_fixture->path(QStringLiteral("kept.qdpx"));
    {
        QFile file(kept);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    const QFile::Permissions ownerAndGroup =
            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(kept, ownerAndGroup));
    const bool exported = QDPXExporter::exportQDPX(QdpxFixture::store(), fresh)
                          && QDPXExporter::exportQDPX(QdpxFixture::store(), kept);
    ::umask(previous);
    QVERIFY(exported);
    QCOMPARE(QFileInfo(fresh).permissions(), ownerAndGroup | QFile::ReadOther);
    QCOMPARE(QFileInfo(kept).permissions(), ownerAndGroup);
    QVERIFY(fileBytes(kept) != QByteArray("old"));
}

QTEST_MAIN(TestQdpxExport)
#include "tst_qdpxexport.moc"
