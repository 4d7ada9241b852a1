#include "importbench.h"

#include "batchoperationmanager.h"
#include "bzxfile.h"
#include "desktopservices.h"
#include "idmanager.h"
#include "projectconnections.h"
#include "qdpxarchive.h"
#include "qdpximporter.h"
#include "question.h"
#include "questionparser.h"
#include "questionanswer.h"
#include "qxtcsvmodel.h"
#include "silentdesktop.h"
#include "source.h"
#include "sourceimporter.h"
#include "sourcemetadata.h"
#include "sourcemetadatakey.h"
#include "sourcemetadatavalue.h"
#include "transposedcsvimportmodel.h"
#include "zelbi.h"
#include "undomanager.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QScopeGuard>
#include <QTextStream>
#include <QThreadPool>

#include <private/qzipwriter_p.h>

#include <functional>

namespace {

constexpr double importTarget = 1.5;
// Reading RTF decodes, formats and writes markup that a text file does not need; a hundred
// times the plain read of the same words is what that may cost.
constexpr double rtfTranscriptTarget = 100.0;
// Splitting markup reads its tags, builds the shown text and writes each answer's markup
// with its formats; the plain split only copies.
constexpr double structuredSplitTarget = 20.0;
// Reading Word unpacks the package and parses its XML, where the plain read of the same words
// takes under a millisecond: 74 to 92 ms for a megabyte, 60 to 120 times that read.
constexpr double docxTranscriptTarget = 200.0;

double timedMs(const std::function<bool()> &work, bool *ok)
{
    QElapsedTimer timer;
    timer.start();
    *ok = work();
    return BenchReport::milliseconds(timer);
}

bool inTransaction(BZXFile *store, const std::function<bool()> &writes)
{
    QSqlDatabase db = store->connections()->connection();
    if (!db.transaction())
        return false;
    if (!writes()) {
        db.rollback();
        return false;
    }
    return db.commit();
}

QString words(int characters, int seed)
{
    static const QStringList vocabulary{QStringLiteral("we"),     QStringLiteral("talked"), QStringLiteral("about"),
                                        QStringLiteral("trust"),  QStringLiteral("work"),   QStringLiteral("family"),
                                        QStringLiteral("moving"), QStringLiteral("city"),   QStringLiteral("school")};
    QString text;
    text.reserve(characters + 16);
    for (int i = seed; text.size() < characters; ++i)
        text += vocabulary.at(i % vocabulary.size()) + QLatin1Char(i % 13 == 0 ? '\n' : ' ');
    text.truncate(characters);
    return text;
}

void noteTarget(const QString &name, double ratio, double target = importTarget)
{
    if (ratio > target)
        QTextStream(stderr) << name << " is " << ratio << " times its reference (target " << target << ")\n";
}

} // namespace

ImportBench::ImportBench(BZXFile *store, const QString &folder, bool quick)
    : m_store(store)
    , m_folder(folder)
    , m_quick(quick)
{
}

QString ImportBench::path(const QString &name) const
{
    return QDir(m_folder).filePath(name);
}

bool ImportBench::run()
{
    SilentDesktop desktop;
    DesktopServices::setInstance(&desktop);
    bool ok = measureTextBatch();
    ok = measureCsv() && ok;
    ok = measureQdpxCodes() && ok;
    ok = measureRtfTranscript() && ok;
    ok = measureStructuredSplit() && ok;
    ok = measureDocxTranscript() && ok;
    DesktopServices::setInstance(nullptr);
    return ok;
}

bool ImportBench::openNewProject(const QString &name, bool singleQuestion)
{
    if (!m_store->openFile(path(name), true, QString(), singleQuestion))
        return false;
    m_store->waitForProjectTasks();
    // The models' own first load must not land in the middle of the measurement.
    for (int round = 0; round < 3; ++round) {
        m_store->threadPool()->waitForDone();
        QCoreApplication::processEvents();
    }
    return true;
}

void ImportBench::closeProject()
{
    m_store->close();
    m_store->waitForProjectTasks();
}

bool ImportBench::measureTextBatch()
{
    const int files = m_quick ? 20 : 300;
    const int characters = 40000;
    QDir(path(QStringLiteral("texts"))).removeRecursively();
    QDir().mkpath(path(QStringLiteral("texts")));
    QList<QUrl> urls;
    for (int i = 0; i < files; ++i) {
        const QString file = path(QStringLiteral("texts/interview-%1.txt").arg(i, 3, 10, QLatin1Char('0')));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            return false;
        out.write(words(characters, i).toUtf8());
        urls.append(QUrl::fromLocalFile(file));
    }

    // Reference: read the files and write the same sources with the store's record saves.
    if (!openNewProject(QStringLiteral("texts-reference.bzx"), true))
        return false;
    bool ok = false;
    const double referenceMs = timedMs([&] {
        const int questionId = Question::findAll().value(0).questionId();
        QStringList texts;
        for (const QUrl &url : qAsConst(urls))
            texts.append(SourceImporter::extractText(url.toLocalFile()));
        return inTransaction(m_store, [&] {
            for (int i = 0; i < texts.size(); ++i) {
                Source source;
                source.setSourceId(IdManager::instance().nextSourceId());
                source.setTitle(SourceImporter::sourceTitle(urls.at(i)));
                QuestionAnswer answer;
                answer.setAnswerId(IdManager::instance().nextAnswerId());
                answer.setSourceId(source.sourceId());
                answer.setQuestionId(questionId);
                answer.setAnswer(texts.at(i));
                if (m_store->saveSource(source) < 0 || m_store->saveAnswer(answer) < 0)
                    return false;
            }
            return true;
        });
    }, &ok);
    closeProject();
    if (!ok)
        return false;

    if (!openNewProject(QStringLiteral("texts-import.bzx"), true))
        return false;
    UndoManager undoManager(m_store);
    SourceImporter importer(&undoManager, m_store);
    const double importMs = timedMs([&] {
        return importer.batchImportQuestions(urls, QString(), QString(), false) == files;
    }, &ok);
    closeProject();
    if (!ok)
        return false;
    m_report.measured(QStringLiteral("import_text_batch"), importMs, QStringLiteral("ms"), referenceMs);
    noteTarget(QStringLiteral("text batch import"), importMs / referenceMs);
    return true;
}

// One paragraph of lines broken by \line, each opening with a bold speaker name: the shape
// of a transcript saved from a word processor, and the one that was slowest to read.
bool ImportBench::measureRtfTranscript()
{
    const int bytes = m_quick ? 64 * 1024 : 1024 * 1024;
    const QString rtfPath = path(QStringLiteral("transcript.rtf"));
    const QString textPath = path(QStringLiteral("transcript.txt"));
    {
        QFile rtf(rtfPath);
        QFile text(textPath);
        if (!rtf.open(QIODevice::WriteOnly) || !text.open(QIODevice::WriteOnly))
            return false;
        QByteArray rtfData("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 ");
        QByteArray textData;
        for (int line = 0; rtfData.size() < bytes; ++line) {
            const QByteArray speaker = "Speaker " + QByteArray::number(line % 7) + ":";
            const QByteArray said = ' ' + words(40 + line % 30, line).replace(QLatin1Char('\n'), QLatin1Char(' ')).toUtf8();
            rtfData += "{\\b " + speaker + "}" + said + "\\line\n";
            textData += speaker + said + '\n';
        }
        rtfData += "}";
        if (rtf.write(rtfData) != rtfData.size() || text.write(textData) != textData.size())
            return false;
    }
    bool ok = false;
    const double referenceMs = timedMs([&] { return !SourceImporter::extractText(textPath).isEmpty(); }, &ok);
    if (!ok)
        return false;
    const double rtfMs = timedMs([&] { return !SourceImporter::extractText(rtfPath).isEmpty(); }, &ok);
    if (!ok)
        return false;
    m_report.measured(QStringLiteral("import_rtf_transcript"), rtfMs, QStringLiteral("ms"), referenceMs);
    noteTarget(QStringLiteral("RTF transcript import"), rtfMs / referenceMs, rtfTranscriptTarget);
    if (!m_quick) {
        m_report.measuredAgainst(QStringLiteral("import_rtf_transcript_1mb"), rtfMs, QStringLiteral("ms"), 2000.0,
                                 QStringLiteral("under 2 s"));
    }
    return true;
}

// A document's markup split at its markers against splitting the same text without
// formatting: bold markers, a bold speaker on every line and italic words, so that every
// answer is cut inside or next to formatting.
bool ImportBench::measureStructuredSplit()
{
    const int characters = m_quick ? 64 * 1024 : 4 * 1024 * 1024;
    QString markup;
    QString plain;
    for (int question = 0; markup.size() < characters; ++question) {
        const QString asked = QStringLiteral("Question %1?").arg(question);
        markup += QStringLiteral("<b>Q:</b> ") + asked + QStringLiteral("\n<b>A:</b> ");
        plain += QStringLiteral("Q: ") + asked + QStringLiteral("\nA: ");
        for (int line = 0; line < 20; ++line) {
            const QString said = words(60 + line % 30, question + line).replace(QLatin1Char('\n'), QLatin1Char(' '));
            markup += QStringLiteral("<b>Speaker %1:</b> <i>%2</i>\n").arg(line % 3).arg(said);
            plain += QStringLiteral("Speaker %1: %2\n").arg(line % 3).arg(said);
        }
    }
    const QString stored = QStringLiteral("<body style=\"white-space: pre-wrap;\">\n%1\n</body>").arg(markup);
    const auto split = [](const QString &text, QuestionParser::TextKind kind) {
        return QuestionParser::parse(text, QStringLiteral("Q:"), QStringLiteral("A:"), false, kind).size();
    };
    int plainPairs = 0;
    bool ok = false;
    const double referenceMs = timedMs([&] {
        plainPairs = split(plain, QuestionParser::TextKind::PlainText);
        return plainPairs > 0;
    }, &ok);
    if (!ok)
        return false;
    const double splitMs = timedMs([&] { return split(stored, QuestionParser::TextKind::StoredMarkup) == plainPairs; },
                                   &ok);
    if (!ok)
        return false;
    m_report.measured(QStringLiteral("import_structured_split"), splitMs, QStringLiteral("ms"), referenceMs);
    // Finding the shown text and cutting the markup cost a few passes over it.
    noteTarget(QStringLiteral("structured split of formatted text"), splitMs / referenceMs, structuredSplitTarget);
    return true;
}

// The same kind of transcript as a Word document: each line a paragraph of a numbered list,
// the speaker in bold, and a footnote on every hundredth line.
bool ImportBench::measureDocxTranscript()
{
    const int bytes = m_quick ? 64 * 1024 : 1024 * 1024;
    const QString docxPath = path(QStringLiteral("transcript.docx"));
    const QString textPath = path(QStringLiteral("transcript-docx.txt"));
    const QByteArray wordNamespace("xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"");
    QByteArray body;
    QByteArray footnotes;
    QByteArray textData;
    for (int line = 0; body.size() < bytes; ++line) {
        const QByteArray speaker = "Speaker " + QByteArray::number(line % 7) + ":";
        const QByteArray said = ' ' + words(40 + line % 30, line).replace(QLatin1Char('\n'), QLatin1Char(' ')).toUtf8();
        body += "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr>"
                "<w:r><w:rPr><w:b/></w:rPr><w:t>" + speaker + "</w:t></w:r><w:r><w:t xml:space=\"preserve\">"
                + QString::fromUtf8(said).toHtmlEscaped().toUtf8() + "</w:t></w:r>";
        if (line % 100 == 99) {
            const QByteArray id = QByteArray::number(line);
            body += "<w:r><w:footnoteReference w:id=\"" + id + "\"/></w:r>";
            footnotes += "<w:footnote w:id=\"" + id + "\"><w:p><w:r><w:t>Note " + id + "</w:t></w:r></w:p></w:footnote>";
        }
        body += "</w:p>";
        textData += speaker + said + '\n';
    }
    {
        QFile text(textPath);
        if (!text.open(QIODevice::WriteOnly) || text.write(textData) != textData.size())
            return false;
        QZipWriter zip(docxPath);
        zip.addFile(QStringLiteral("[Content_Types].xml"),
                    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                    "<Default Extension=\"xml\" ContentType=\"application/xml\"/><Override PartName=\"/word/document.xml\" "
                    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>");
        zip.addFile(QStringLiteral("_rels/.rels"),
                    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
                    "Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                    "Target=\"word/document.xml\"/></Relationships>");
        zip.addFile(QStringLiteral("word/_rels/document.xml.rels"),
                    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                    "numbering\" Target=\"numbering.xml\"/><Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/"
                    "officeDocument/2006/relationships/footnotes\" Target=\"footnotes.xml\"/></Relationships>");
        zip.addFile(QStringLiteral("word/document.xml"), "<w:document " + wordNamespace + "><w:body>" + body + "</w:body></w:document>");
        zip.addFile(QStringLiteral("word/numbering.xml"),
                    "<w:numbering " + wordNamespace + "><w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:start "
                    "w:val=\"1\"/><w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%1.\"/></w:lvl></w:abstractNum>"
                    "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num></w:numbering>");
        zip.addFile(QStringLiteral("word/footnotes.xml"), "<w:footnotes " + wordNamespace + ">" + footnotes + "</w:footnotes>");
        zip.close();
        if (zip.status() != QZipWriter::NoError)
            return false;
    }
    bool ok = false;
    const double referenceMs = timedMs([&] { return !SourceImporter::extractText(textPath).isEmpty(); }, &ok);
    if (!ok)
        return false;
    const double docxMs = timedMs([&] { return !SourceImporter::extractText(docxPath).isEmpty(); }, &ok);
    if (!ok)
        return false;
    m_report.measured(QStringLiteral("import_docx_transcript"), docxMs, QStringLiteral("ms"), referenceMs);
    noteTarget(QStringLiteral("Word transcript import"), docxMs / referenceMs, docxTranscriptTarget);
    if (!m_quick) {
        m_report.measuredAgainst(QStringLiteral("import_docx_transcript_1mb"), docxMs, QStringLiteral("ms"), 2000.0,
                                 QStringLiteral("under 2 s"));
    }
    return true;
}

bool ImportBench::measureCsv()
{
    const int rows = m_quick ? 500 : 10000;
    const QString csvPath = path(QStringLiteral("table.csv"));
    {
        QFile out(csvPath);
        if (!out.open(QIODevice::WriteOnly))
            return false;
        QTextStream stream(&out);
        stream << "Name,Story?,Plans?,Region,Age,Job\n";
        for (int i = 0; i < rows; ++i) {
            stream << "Person " << i << ",\"" << words(200, i) << "\",\"" << words(120, i + 3) << "\",Region "
                   << i % 10 << ",Age " << (i / 10) % 10 << ",Job " << (i / 100) % 10 << '\n';
        }
    }

    // Reference: read the table and write the same records with the store's record saves.
    if (!openNewProject(QStringLiteral("csv-reference.bzx"), false))
        return false;
    bool ok = false;
    const double referenceMs = timedMs([&] {
        QxtCsvModel table;
        table.setSource(csvPath, true);
        return inTransaction(m_store, [&] {
            IdManager &ids = IdManager::instance();
            QList<int> questionIds;
            for (int q = 0; q < 2; ++q) {
                Question question;
                question.setQuestionId(ids.nextQuestionId());
                question.setQuestion(table.headerData(1 + q, Qt::Horizontal).toString());
                question.setQuestionOrder(q + 2);
                if (m_store->saveQuestion(question) < 0)
                    return false;
                questionIds.append(question.questionId());
            }
            QList<int> keyIds;
            QList<QHash<QString, int>> valueIds;
            for (int k = 0; k < 3; ++k) {
                SourceMetadataKey key;
                key.setKeyId(ids.nextSourceMetadataKeyId());
                key.setKey(table.headerData(3 + k, Qt::Horizontal).toString());
                if (m_store->saveMetadataKey(key) < 0)
                    return false;
                keyIds.append(key.keyId());
                valueIds.append(QHash<QString, int>());
            }
            for (int row = 0; row < table.rowCount(); ++row) {
                Source source;
                source.setSourceId(ids.nextSourceId());
                source.setTitle(table.data(table.index(row, 0)).toString());
                if (m_store->saveSource(source) < 0)
                    return false;
                for (int q = 0; q < 2; ++q) {
                    QuestionAnswer answer;
                    answer.setAnswerId(ids.nextAnswerId());
                    answer.setSourceId(source.sourceId());
                    answer.setQuestionId(questionIds.at(q));
                    answer.setAnswer(table.data(table.index(row, 1 + q)).toString());
                    if (m_store->saveAnswer(answer) < 0)
                        return false;
                }
                for (int k = 0; k < 3; ++k) {
                    const QString text = table.data(table.index(row, 3 + k)).toString();
                    int valueId = valueIds.at(k).value(text);
                    if (!valueId) {
                        valueId = ids.nextSourceMetadataValueId();
                        if (m_store->saveMetadataValue(SourceMetadataValue(valueId, keyIds.at(k), text)) < 0)
                            return false;
                        valueIds[k].insert(text, valueId);
                    }
                    SourceMetadata link;
                    link.setMetadataId(ids.nextSourceMetadataId());
                    link.setSourceId(source.sourceId());
                    link.setKeyId(keyIds.at(k));
                    link.setValueId(valueId);
                    if (m_store->saveMetadata(link) < 0)
                        return false;
                }
            }
            return true;
        });
    }, &ok);
    closeProject();
    if (!ok)
        return false;

    if (!openNewProject(QStringLiteral("csv-import.bzx"), false))
        return false;
    UndoManager undoManager(m_store);
    const double importMs = timedMs([&] {
        TransposedCSVImportModel table;
        table.openFile(QUrl::fromLocalFile(csvPath));
        table.setSectionType(0, TransposedCSVImportModel::TitleColumn);
        return undoManager.importSourcesFromCSV(&table);
    }, &ok);
    closeProject();
    if (!ok)
        return false;
    m_report.measured(QStringLiteral("import_csv"), importMs, QStringLiteral("ms"), referenceMs);
    noteTarget(QStringLiteral("CSV import"), importMs / referenceMs);
    return true;
}

bool ImportBench::measureQdpxCodes()
{
    // A flat code book: the import looks each code's GUID and record up as it arrives.
    const int codes = m_quick ? 2000 : 40000;
    const QString folder = path(QStringLiteral("qdpx-codes"));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    {
        QFile out(QDir(folder).filePath(QStringLiteral("project.qde")));
        if (!out.open(QIODevice::WriteOnly))
            return false;
        QTextStream text(&out);
        text.setCodec("UTF-8");
        text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Project xmlns=\"urn:QDA-XML:project:1.0\" name=\"codes\">\n"
             << "<CodeBook><Codes>\n";
        for (int i = 1; i <= codes; ++i)
            text << QStringLiteral("<Code guid=\"%1-0000-4000-8000-000000000000\" name=\"code %2\" isCodable=\"true\""
                                   " color=\"#336699\"/>\n")
                            .arg(i, 8, 16, QLatin1Char('0'))
                            .arg(i);
        text << "</Codes></CodeBook>\n</Project>\n";
    }
    const QString archive = path(QStringLiteral("codes.qdpx"));
    QString error;
    if (!QdpxArchive::compressFolder(folder, archive, &error)) {
        QTextStream(stderr) << "cannot write " << archive << ": " << error << '\n';
        return false;
    }

    // The reference: the same zelbis written by the store in one transaction, with the
    // zelbi list's batch raised as the import raises it.
    if (!openNewProject(QStringLiteral("codes-reference.bzx"), true))
        return false;
    bool ok = false;
    const double referenceMs = timedMs(
            [&] {
                BatchOperationManager *batches = m_store->operationManager();
                const bool batch = batches->beginZelbisBatch();
                const auto endBatch = qScopeGuard([&] {
                    if (batch)
                        batches->endZelbisBatch();
                });
                return inTransaction(m_store, [&] {
                    const QDateTime now = QDateTime::currentDateTime();
                    for (int i = 1; i <= codes; ++i) {
                        if (m_store->saveZelbi(Zelbi(i, -1, QColor(QStringLiteral("#336699")),
                                                     QStringLiteral("code %1").arg(i), QString(), now,
                                                     QStringLiteral("bench"), 0, 0))
                            < 0)
                            return false;
                    }
                    return true;
                });
            },
            &ok);
    closeProject();
    if (!ok) {
        QTextStream(stderr) << "the reference write of " << codes << " zelbis failed\n";
        return false;
    }

    if (!openNewProject(QStringLiteral("codes-imported.bzx"), true))
        return false;
    const double importMs = timedMs(
            [&] { return QDPXImporter::importQDPX(m_store, archive, QStringLiteral("bench"), 1200, 800); }, &ok);
    closeProject();
    if (!ok) {
        QTextStream(stderr) << "the REFI-QDA import of " << codes << " codes failed\n";
        return false;
    }
    const QString name = QStringLiteral("qdpx_import_%1_codes").arg(codes);
    m_report.measured(name, importMs, QStringLiteral("ms"), referenceMs);
    noteTarget(name, importMs / referenceMs);
    // And an absolute target: forty thousand codes within two seconds.
    if (!m_quick && importMs > 2000.0)
        QTextStream(stderr) << name << " took " << importMs << " ms (target under 2 s)\n";
    return true;
}
