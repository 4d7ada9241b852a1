/*
 * Builds the report tests' projects by running one SQL insert script on a QueryProject, and
 * supplies the helpers the tests use to read and check what a report writes. Each project
 * constructor assembles its script, runs it, loads the models and records in m_ready whether every
 * step succeeded. DataScript splits a written data.js into its variables and parses one value at a
 * time as JSON; danglingReferences uses that to cross-check ids between variables.
 * RecordingFolders lists a folder's files instead of opening a viewer. PausingFolders adds two
 * semaphores that stop the writing thread after one named section until the test thread resumes
 * it.
 */
#include "reportfixture.h"

#include "answermarkup.h"

#include <QColor>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include "testwaits.h"

// Holds an unclosed "<b c " beside a "<b>bold</b>" pair. It is 49 characters long, and 42 remain
// once "<b>" and "</b>" are removed; the constructor uses those 42 as highlight 5's length.
const QString ReportProject::htmlLikeText = QStringLiteral("<img src=x onerror=alert(1)>a<b c <b>bold</b> end");

// Wraps the text in single quotes and doubles each quote inside, so no quote in the text ends the
// literal early: it's becomes 'it''s'. The copy is taken because QString::replace changes the
// string it is called on.
QString sqlText(const QString &text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

namespace {

// One VALUES tuple of tbl_question_answer, by author 'ann' at a fixed time. The content is stored
// as AnswerMarkup wraps it, then quoted with sqlText.
QString answerRow(int answerId, int sourceId, int questionId, const QString &content)
{
    return QStringLiteral("(%1, %2, %3, 'ann', %4, 1700000000)")
            .arg(answerId)
            .arg(sourceId)
            .arg(questionId)
            .arg(sqlText(AnswerMarkup::wrapInPreWrapBody(content)));
}

} // namespace

ReportProject::ReportProject()
{
    // Longer than one 2,000-byte chunk, with two-byte letters at every position.
    QString longText;
    // 500 times six characters make 3000. Each of the five accented letters takes two bytes in
    // UTF-8, so the text is 5500 bytes long.
    for (int i = 0; i < 500; ++i)
        longText += QStringLiteral("àéîõü ");
    // The reader's text of the first line, "Grüße fett und kursiv" plus its line feed, is 22
    // characters. With the 3000 characters after it and the 13 of "second answer", this gives
    // source 1 its tested length of 22 + 3000 + 13.
    const QString firstAnswer = QStringLiteral("Grüße <b>fett</b> und <i>kursiv</i>\n") + longText;
    // Zelbis form the chain 1, 2, 4, 5, with 3 alone at top level; 3 and 5 get no highlights.
    // Highlights 3 and 5 cover answers 3 and 4 of source 2 whole: 13 is the length of "fully coded
    // ø", and %1 becomes the bold-free length of htmlLikeText. Highlights 1 and 2 overlap on
    // characters 10 to 20 of answer 1. Highlight 6 runs from 100 for 2500 characters through the
    // long text.
    const QString sql =
            QStringLiteral("INSERT INTO tbl_source (sourceId, title, author, timestamp, icon) VALUES"
                           " (1, 'Interview \"Ä\"', 'ann', 1600000000, ''), (2, 'Zweite Quelle', 'bob', 1600000100, '');\n"
                           "INSERT INTO tbl_question (questionId, question, questionOrder) VALUES (1, 'Wie geht es?', 1),"
                           " (2, 'Second question', 2);\n"
                           "INSERT INTO tbl_question_answer (answerId, sourceId, questionId, author, answer, timestamp) VALUES ")
            + answerRow(1, 1, 1, firstAnswer) + QStringLiteral(", ") + answerRow(2, 1, 2, QStringLiteral("second answer"))
            + QStringLiteral(", ") + answerRow(3, 2, 1, QStringLiteral("fully coded ø")) + QStringLiteral(", ")
            + answerRow(4, 2, 2, htmlLikeText)
            + QStringLiteral(";\n"
                             "INSERT INTO tbl_zelbi (zelbiId, parentZelbiId, color, title, description, author, timestamp, x, y)"
                             " VALUES (1, -1, '#cc0000', 'Rot \"quoted\" </script>', 'first', 'ann', 1500000000, 10, 20),"
                             " (2, 1, '#ffff00', 'Child', '', 'ann', 1500000001, 0, 0),"
                             " (3, -1, '#0000ff', 'Unused', '', 'bob', 1500000002, 0, 0),"
                             " (4, 2, '#00ff00', 'Grandchild', '', 'bob', 1500000003, 0, 0),"
                             " (5, 4, '#00ffff', 'Deep', '', 'bob', 1500000004, 0, 0);\n"
                             "INSERT INTO tbl_highlight (highlightId, zelbiId, sourceId, questionId, start, length, author,"
                             " timestamp) VALUES (1, 1, 1, 1, 0, 20, 'ann', 1700000100), (2, 2, 1, 1, 10, 30, 'bob', 1700000200),"
                             " (3, 1, 2, 1, 0, 13, 'ann', 1700000300), (4, 2, 1, 2, 0, 6, 'ann', 1700000400),"
                             " (5, 1, 2, 2, 0, %1, 'bob', 1700000500), (6, 4, 1, 1, 100, 2500, 'bob', 1700000600);\n"
                             "INSERT INTO tbl_memo (memoId, sourceId, questionId, start, length, author, content, timestamp)"
                             " VALUES (1, 1, 1, 5, 10, 'ann', 'Memo ü <script>x</script>', 1700000700);\n"
                             "INSERT INTO tbl_source_metadata_key (keyId, key) VALUES (1, 'age');\n"
                             "INSERT INTO tbl_source_metadata_value (valueId, keyId, value) VALUES (1, 1, '30');\n"
                             "INSERT INTO tbl_source_metadata (metadataId, sourceId, keyId, valueId, author, timestamp)"
                             " VALUES (1, 1, 1, 1, 'ann', 1600000200)")
                      .arg(QString(htmlLikeText).remove(QStringLiteral("<b>")).remove(QStringLiteral("</b>")).length());
    // && stops at the first failing step. The script runs only on a ready project, the models load
    // only after the script went in, and m_ready is false otherwise.
    m_ready = m_project.isReady() && m_project.exec(sql) && m_project.loadModels();
}

QString ManyQuotesProject::lineText(int line)
{
    return QStringLiteral("Line %1 of the long answer").arg(line, 5, 10, QLatin1Char('0'));
}

ManyQuotesProject::ManyQuotesProject(int quotes)
{
    QString answer;
    QStringList highlights;
    // Each start is the answer's length before its line is appended. So highlight i+1 starts at 30
    // * i (29 characters plus the line feed) and spans only its line: the third starts at 60 and
    // is 29 long. The offsets are taken on the unwrapped text, before answerRow wraps it.
    for (int i = 0; i < quotes; ++i) {
        highlights.append(QStringLiteral("(%1, 1, 1, 1, %2, %3, 'ann', 1700000000)")
                                  .arg(i + 1)
                                  .arg(answer.length())
                                  .arg(lineText(i).length()));
        answer += lineText(i) + QLatin1Char('\n');
    }
    const QString sql = QStringLiteral("INSERT INTO tbl_source (sourceId, title, author, timestamp, icon) VALUES"
                                       " (1, 'Long', 'ann', 1600000000, '');\n"
                                       "INSERT INTO tbl_question (questionId, question, questionOrder) VALUES (1, 'Q', 1);\n"
                                       "INSERT INTO tbl_question_answer (answerId, sourceId, questionId, author, answer, timestamp)"
                                       " VALUES ")
            + answerRow(1, 1, 1, answer)
            + QStringLiteral(";\nINSERT INTO tbl_zelbi (zelbiId, parentZelbiId, color, title, description, author, timestamp,"
                             " x, y) VALUES (1, -1, '#cc0000', 'Theme', '', 'ann', 1500000000, 0, 0);\n"
                             "INSERT INTO tbl_highlight (highlightId, zelbiId, sourceId, questionId, start, length, author,"
                             " timestamp) VALUES ")
            + highlights.join(QStringLiteral(", "));
    m_ready = m_project.isReady() && m_project.exec(sql) && m_project.loadModels();
}

EmptyProject::EmptyProject()
{
    m_ready = m_project.isReady()
            && m_project.exec(QStringLiteral("INSERT INTO tbl_question (questionId, question, questionOrder) VALUES (1, '', 1)"))
            && m_project.loadModels();
}

// Cuts the file at each line that begins with "var name = ". A value runs from the end of its
// match to the start of the next match, or to the end of the text. Trailing line feeds are
// dropped, then one ";". For "var a = 1\nvar b = [\n];\n\n", a is "1" and b is "[\n]". An
// unopenable file gives an empty script. A name written twice appears twice in names, and values
// keeps the later text.
DataScript DataScript::read(const QString &path)
{
    DataScript script;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return script;
    const QString text = QString::fromUtf8(file.readAll());
    // (?m) makes ^ match after every line feed, so only a "var " at the start of a line begins a
    // statement.
    static const QRegularExpression statement(QStringLiteral("(?m)^var (\\w+) = "));
    QRegularExpressionMatchIterator it = statement.globalMatch(text);
    QList<QRegularExpressionMatch> matches;
    while (it.hasNext())
        matches.append(it.next());
    for (int i = 0; i < matches.size(); ++i) {
        const int from = matches[i].capturedEnd();
        const int to = i + 1 < matches.size() ? matches[i + 1].capturedStart() : text.size();
        QString value = text.mid(from, to - from);
        while (value.endsWith(QLatin1Char('\n')))
            value.chop(1);
        if (value.endsWith(QLatin1Char(';')))
            value.chop(1);
        script.names.append(matches[i].captured(1));
        script.values.insert(matches[i].captured(1), value);
    }
    return script;
}

// The value goes inside brackets because QJsonDocument parses only an array or an object at top
// level. Wrapped this way, a string literal or a number parses too and becomes the array's first
// element. Text that is not JSON gives an undefined value.
QJsonValue DataScript::json(const QString &name) const
{
    const QByteArray wrapped = "[" + values.value(name).toUtf8() + "]";
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(wrapped, &error);
    if (error.error != QJsonParseError::NoError)
        return QJsonValue(QJsonValue::Undefined);
    return document.array().first();
}

// 40 by 30 pixels of one colour, saved as PNG; returns false when the save fails.
bool writePicture(const QString &path, const QColor &color)
{
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(color);
    return image.save(path, "PNG");
}

// Records instead of showing: every file below the folder, as a path relative to it. The list is
// sorted so that it compares equal whatever order the directory gives.
void RecordingFolders::showViewer(const QString &page, const QString &folder, ViewerMode mode)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    shown.append({page, folder, mode, files});
}

namespace {

// Every value under the key, at any depth.
void collect(const QJsonValue &value, const QString &key, QSet<QString> *found)
{
    // Walks arrays and objects to any depth, including the value of a matching key. Each match is
    // turned into text through QVariant, so the JSON number 1 and the string "1" count as the same
    // id.
    if (value.isArray()) {
        for (const QJsonValue &element : value.toArray())
            collect(element, key, found);
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            if (it.key() == key)
                found->insert(it.value().toVariant().toString());
            collect(it.value(), key, found);
        }
    }
}

QSet<QString> valuesOf(const QJsonValue &value, const QString &key)
{
    QSet<QString> found;
    collect(value, key, &found);
    return found;
}

// One line for each name in named that listed lacks, e.g. "zelbi 7 of textSortedByCode". The lines
// follow the set's order, so callers sort them.
QStringList missing(const QString &what, const QString &section, const QSet<QString> &named, const QSet<QString> &listed)
{
    QStringList lines;
    for (const QString &name : named) {
        if (!listed.contains(name))
            lines.append(QStringLiteral("%1 %2 of %3").arg(what, name, section));
    }
    return lines;
}

} // namespace

QStringList danglingReferences(const DataScript &script)
{
    // The two variables that define the ids are left out of the loop below. Arrays named
    // zelbisWith... hold bare ids rather than objects, so their elements are added as ids too.
    // Authors are checked only between the two coverage variables.
    const QSet<QString> zelbis = valuesOf(script.json(QStringLiteral("zelbis")), QStringLiteral("zelbiId"));
    const QSet<QString> sources = valuesOf(script.json(QStringLiteral("sources")), QStringLiteral("sourceId"));
    QStringList lines;
    for (const QString &name : script.names) {
        if (name == QLatin1String("zelbis") || name == QLatin1String("sources"))
            continue;
        const QJsonValue value = script.json(name);
        QSet<QString> zelbiIds = valuesOf(value, QStringLiteral("zelbiId"));
        // Lists of zelbi ids only.
        if (name.startsWith(QLatin1String("zelbisWith"))) {
            for (const QJsonValue &id : value.toArray())
                zelbiIds.insert(id.toVariant().toString());
        }
        lines += missing(QStringLiteral("zelbi"), name, zelbiIds, zelbis);
        lines += missing(QStringLiteral("source"), name, valuesOf(value, QStringLiteral("sourceId")), sources);
    }
    lines += missing(QStringLiteral("author"), QStringLiteral("highlightsCoverageByZelbiAndAuthor"),
                     valuesOf(script.json(QStringLiteral("highlightsCoverageByZelbiAndAuthor")), QStringLiteral("author")),
                     valuesOf(script.json(QStringLiteral("highlightsCoverageByAuthor")), QStringLiteral("author")));
    // Sorted so the result compares equal however the sets were ordered.
    lines.sort();
    return lines;
}

// Disarming first keeps any later section from pausing. The release frees a writing already
// waiting in sectionWritten before cancelReportData is called.
PausingFolders::~PausingFolders()
{
    m_armed = false;
    m_resume.release();
    cancelReportData();
}

// m_section is a plain QString that the writing thread reads. It is set before m_armed, and this
// call must come before startReportData starts the writing.
void PausingFolders::pauseAfter(const QString &section)
{
    m_section = section;
    m_armed = true;
}

bool PausingFolders::waitUntilPaused()
{
    // Takes the permit that sectionWritten releases; returns false if none comes within
    // TestWaits::generousMs.
    return m_paused.tryAcquire(1, TestWaits::generousMs);
}

void PausingFolders::resume()
{
    m_resume.release();
}

void PausingFolders::sectionWritten(const QString &name)
{
    // m_section is set before the writing starts and read only here.
    if (!m_armed || name != m_section)
        return;
    // Disarms before signalling, so one arming pauses at most once. The wait has a timeout, so a
    // test that never resumes only delays the writing. A resume given before the pause lets it
    // pass at once, since the permit is kept.
    m_armed = false;
    m_paused.release();
    m_resume.tryAcquire(1, TestWaits::generousMs);
}
