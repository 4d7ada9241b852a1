#include "project.h"

#include "bzxfile.h"
#include "bzxfileopenhelper.h"
#include "debugquery.h"
#include "fieldcipher.h"
#include "passwordkey.h"
#include "progressoutput.h"
#include "projectpassword.h"
#include "projectschema.h"
#include "workfiles.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QtDebug>

namespace {

const QString sqliteDriver = QStringLiteral("QSQLITE");
const QString busyTimeout = QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000");

// A record's row as the new file stores it. Timestamps keep the record's own time rather
// than the moment of writing, which is what a record save would bind.
template <class R>
QVariantMap rowValues(const R &record)
{
    QVariantMap row;
    const FieldInfoMap &fields = R::persistedFieldInfos();
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        if (it->sqlType == QLatin1String("DATETIME")) {
            const QDateTime time = record.fieldValue(it.key(), false).toDateTime();
            row.insert(it->columnName, time.isValid() ? QVariant(time.toSecsSinceEpoch()) : QVariant());
        } else {
            row.insert(it->columnName, record.fieldValue(it.key(), true));
        }
    }
    return row;
}

} // namespace

Project::Project(const QString &connectionName, const QUrl &url, QObject *parent)
    : QObject(parent), m_cipher(new FieldCipher)
{
    registerConnection(connectionName);
    if (!url.isEmpty())
        open(url);
}

Project::~Project()
{
    releaseConnection();
    dropWorkCopy();
}

void Project::registerConnection(const QString &connectionName)
{
    // Replacing a registered connection would pull it from under its owner, which may be
    // the open project or another Project built on a file of the same base name.
    const QString base = connectionName.isEmpty() ? QStringLiteral("project") : connectionName;
    QString name = base;
    for (int suffix = 2; QSqlDatabase::contains(name); ++suffix)
        name = QStringLiteral("%1_%2").arg(base).arg(suffix);
    m_connectionName = name;
    m_db = QSqlDatabase::addDatabase(sqliteDriver, name);
    m_db.setConnectOptions(busyTimeout);
}

void Project::releaseConnection()
{
    if (m_connectionName.isEmpty())
        return;
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
    m_connectionName.clear();
}

bool Project::open(const QUrl &url)
{
    if (url.isEmpty())
        return false;
    qDebug().noquote() << "open file " + url.toString();
    if (m_db.isOpen()) {
        m_db.close();
        return false;
    }
    const QString path = url.toLocalFile();
    {
        BZXFileOpenHelper probe(url, false);
        if (!probe.inspectProject()) {
            qDebug().noquote() << "project not opened:" << probe.errorString();
            return m_opened = false;
        }
    }
    dropWorkCopy();
    m_workCopy = WorkFiles::copyOf(path, QStringLiteral("velkaro-read-XXXXXX.bzx"));
    if (m_workCopy.isEmpty()) {
        qDebug().noquote() << "project not opened: no copy of it could be made:" << path;
        return m_opened = false;
    }
    m_path = QFileInfo(path).absoluteFilePath();
    BZXFileOpenHelper helper(QUrl::fromLocalFile(m_workCopy), false);
    m_opened = helper.openInitialisedDatabase(m_db);
    if (!m_opened)
        qDebug().noquote() << "project not opened:" << helper.errorString();
    return m_opened;
}

void Project::dropWorkCopy()
{
    if (m_workCopy.isEmpty())
        return;
    m_db.close();
    WorkFiles::remove(m_workCopy);
    m_workCopy.clear();
}

bool Project::load(const QUrl &url, const QString &password)
{
    if (!m_opened && !open(url))
        return false;
    const bool fileExists = QFileInfo::exists(url.toLocalFile());
    clearPassword();
    if (!applyPassword(password, fileExists, m_db))
        return false;
    if (singleQuestionId() == -1)
        return false;
    loadAll();
    return true;
}

bool Project::loadAll()
{
    if (!m_db.isOpen())
        return false;
    m_sources = Source::findAll(m_db);
    m_sourceMetadata = SourceMetadata::findAll(m_db);
    // A link to a source that is not there would carry a dangling id into a merged file.
    m_sourceMetadata.erase(std::remove_if(m_sourceMetadata.begin(), m_sourceMetadata.end(),
                                          [this](const SourceMetadata &link) { return !sourceById(link.sourceId()); }),
                           m_sourceMetadata.end());
    m_metadataKeys = SourceMetadataKey::findAll(m_db);
    m_metadataValues = SourceMetadataValue::findAll(m_db);
    m_questions = Question::findAll(m_db);
    // Always this project's cipher: without one the record would decipher through the
    // application's open project. Without a key it leaves the texts as stored.
    m_answers = QuestionAnswer::findAll(m_db, m_cipher.get());
    m_highlights = Highlight::findAll(m_db);
    m_memos = Memo::findAll(m_db);
    m_zelbis = Zelbi::findAll(m_db);
    m_zelbiGroups = ZelbiGroup::findAll(m_db);
    m_groups = Group::findAll(m_db);
    m_shortcutKeys = ZelbiShortcutKey::findAll(m_db);
    return true;
}

int Project::singleQuestionId() const
{
    bool ok = false;
    const int value = BZXFile::getPreference(ProjectSchema::singleQuestionKey(), -1, m_db).toInt(&ok);
    return ok ? value : -1;
}

QString Project::passwordCheckText()
{
    return ProjectPassword::checkText();
}

QString Project::encryptText(const QString &text, bool force) const
{
    if (m_passwordHash.isEmpty() && !force)
        return text;
    return m_cipher->encryptText(text);
}

QString Project::decryptText(const QString &text, bool force, bool *ok) const
{
    if (m_passwordHash.isEmpty() && !force) {
        if (ok)
            *ok = true;
        return text;
    }
    return m_cipher->decryptText(text, ok);
}

bool Project::applyPassword(const QString &password, bool verify, QSqlDatabase db)
{
    if (password.isEmpty()) {
        clearPassword();
        if (verify)
            return !BZXFile::getPreference(ProjectPassword::encryptedKey(), false, db).toBool();
        return BZXFile::savePreference(ProjectPassword::encryptedKey(), false, db);
    }

    m_passwordHash = PasswordKey::passwordHash(password);
    m_cipher->setKey(PasswordKey::passwordKey(m_passwordHash));
    if (!verify) {
        if (writePasswordPreferences(db))
            return true;
        clearPassword();
        return false;
    }

    const QVariant stored = BZXFile::getPreference(ProjectPassword::hashKey(), QVariant(), db);
    bool ok = false;
    if (stored.isValid() && decryptText(stored.toString(), false, &ok) == passwordCheckText() && ok)
        return true;

    bool migrated = false;
    if (db.transaction()) {
        migrated = migrateLegacyPassword(password, db) && db.commit();
        if (!migrated)
            db.rollback();
    }
    if (!migrated)
        clearPassword();
    return migrated;
}

void Project::clearPassword()
{
    m_passwordHash.clear();
    // A fresh cipher has no key, so nothing is deciphered with a key no longer in force.
    m_cipher.reset(new FieldCipher);
}

bool Project::writePasswordPreferences(QSqlDatabase db)
{
    // Without both rows the answers written next would sit under a key nothing verifies.
    return BZXFile::savePreference(ProjectPassword::hashKey(), encryptText(passwordCheckText()), db)
        && BZXFile::savePreference(ProjectPassword::encryptedKey(), true, db);
}

bool Project::migrateLegacyPassword(const QString &password, QSqlDatabase db)
{
    // The older key is the one the project store converts from as well; both read through
    // the same step, or a file converted by one could not be opened by the other.
    QList<QuestionAnswer> answers;
    if (!ProjectPassword::readAnswersUnderLegacyKey(password, db, &answers))
        return false;
    if (!applyPassword(password, false, db))
        return false;

    QSqlQuery update(db);
    update.prepare(QStringLiteral("UPDATE %1 SET %2=? WHERE %3=?")
                       .arg(QuestionAnswer::tableName(), QuestionAnswer::columnName(int(QuestionAnswerField::Answer)),
                            QuestionAnswer::columnName(int(QuestionAnswerField::AnswerId))));
    for (const QuestionAnswer &answer : answers) {
        update.addBindValue(encryptText(answer.answer()));
        update.addBindValue(answer.answerId());
        if (!update.exec()) {
            qDebug("Password conversion failed at answer %d", answer.answerId());
            return false;
        }
    }
    qDebug("Converted the project password to the current key; %d answers enciphered again", int(answers.size()));
    return true;
}

bool Project::saveToFile(const QString &connectionName, const QUrl &url, const QString &password)
{
    const bool singleQuestion = singleQuestionId() != 0;
    if (m_db.isOpen()) {
        printProgress(QStringLiteral("db_.isOpen()"));
        m_db.close();
    }
    releaseConnection();
    dropWorkCopy();
    registerConnection(connectionName);
    m_opened = false;

    const QString target = url.toLocalFile();
    if (target.isEmpty() || QFileInfo::exists(target))
        return false;

    // The new file is built beside the target and moved into place only when complete, so
    // a failure never leaves a half-written project under the target's name.
    QTemporaryFile work(target + QStringLiteral(".part_XXXXXX"));
    work.setAutoRemove(false);
    if (!work.open()) {
        qDebug().noquote() << "merge target work file not created:" << work.errorString();
        return false;
    }
    const QString workPath = work.fileName();
    work.close();
    WorkFiles::add(workPath);

    bool written = false;
    {
        BZXFileOpenHelper helper(QUrl::fromLocalFile(workPath), true);
        written = helper.openInitialisedDatabase(m_db);
        if (!written)
            qDebug().noquote() << "merge target not initialised:" << helper.errorString();
    }
    clearPassword();
    written = written && BZXFile::savePreference(ProjectSchema::versionKey(), ProjectSchema::currentVersion, m_db)
        && BZXFile::savePreference(ProjectSchema::singleQuestionKey(), singleQuestion ? 1 : 0, m_db)
        && applyPassword(password, false, m_db) && writeAll();
    m_db.close();

    // QFile::rename never replaces: a file that appeared at the target meanwhile stays.
    if (!written || !QFile::rename(workPath, target)) {
        WorkFiles::remove(workPath);
        return false;
    }
    WorkFiles::remove(workPath);
    m_path = QFileInfo(target).absoluteFilePath();
    m_db.setDatabaseName(target);
    m_opened = m_db.open();
    return true;
}

template <class R>
bool Project::writeList(const QList<R> &list)
{
    for (const R &record : list) {
        if (!save(rowValues(record), R::tableName(), R::persistedColumnNames()))
            return false;
    }
    return true;
}

QVariantMap Project::rowOf(const QuestionAnswer &answer) const
{
    QVariantMap row = rowValues(answer);
    // Enciphered with this project's key, never through the application's open project.
    row.insert(QuestionAnswer::columnName(int(QuestionAnswerField::Answer)), encryptText(answer.answer()));
    return row;
}

bool Project::writeAll()
{
    const bool started = m_db.transaction();
    printProgress(QStringLiteral("TRANSACTION: %1").arg(started ? 1 : 0));
    if (!started)
        return false;

    bool written = writeList(m_sources) && writeList(m_sourceMetadata) && writeList(m_metadataKeys)
        && writeList(m_metadataValues) && writeList(m_questions);
    for (int i = 0; written && i < m_answers.size(); ++i) {
        const QuestionAnswer &answer = m_answers.at(i);
        // Written, it would replace the stored text with nothing.
        if (answer.isUndecipherable())
            qDebug("answer %d not written: its stored text did not decipher", answer.answerId());
        written = !answer.isUndecipherable()
            && save(rowOf(answer), QuestionAnswer::tableName(), QuestionAnswer::persistedColumnNames());
    }
    written = written && writeList(m_highlights) && writeList(m_memos) && writeList(m_zelbis)
        && writeList(m_groups) && writeList(m_zelbiGroups) && writeList(m_shortcutKeys);
    if (!written) {
        m_db.rollback();
        return false;
    }
    const bool committed = m_db.commit();
    printProgress(QStringLiteral("COMMIT: %1").arg(committed ? 1 : 0));
    if (!committed)
        m_db.rollback();
    return committed;
}

bool Project::save(const QVariantMap &values, const QString &table, const QStringList &columns)
{
    QStringList names;
    for (const QString &column : columns) {
        if (values.contains(column))
            names.append(column);
    }
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES(:%4);")
                      .arg(table, names.join(QLatin1Char(',')), names.join(QStringLiteral(", :"))));
    for (const QString &name : names)
        query.bindValue(QLatin1Char(':') + name, values.value(name));
    const bool saved = query.exec();
    if (!saved)
        debugQuery(query, QStringLiteral("Project::save"), __LINE__);
    return saved;
}

QString Project::fileName() const
{
    return QFileInfo(m_path.isEmpty() ? m_db.databaseName() : m_path).fileName();
}

QString Project::absoluteFilePath() const
{
    return QFileInfo(m_path.isEmpty() ? m_db.databaseName() : m_path).absoluteFilePath();
}

void Project::addMemo(const Memo &record)
{
    m_memos.append(record);
    // Memos share their data between copies; the held one must not change with the caller's.
    m_memos.last().detach();
}

bool Project::addHighlight(const Highlight &h, int *heldId)
{
    for (Highlight *e : highlightsForSource(h.sourceId())) {
        // Spans of two questions lie in two different answers, however their offsets meet.
        if (e->zelbiId() != h.zelbiId() || e->questionId() != h.questionId())
            continue;
        const bool touches = (h.start() >= e->start() && h.start() <= e->end())
            || (e->start() >= h.start() && e->start() <= h.end());
        if (!touches)
            continue;
        const Zelbi *zelbi = zelbiById(h.zelbiId());
        printProgress(QStringLiteral("merging overlapping highlights %1 %2 %3 %4 %5 %6 %7")
                          .arg(zelbi ? zelbi->title() : QString())
                          .arg(e->start()).arg(e->length()).arg(e->end())
                          .arg(h.start()).arg(h.length()).arg(h.end()));
        const int start = qMin(e->start(), h.start());
        const int end = qMax(e->end(), h.end());
        e->setStart(start);
        e->setLength(end - start);
        if (heldId)
            *heldId = e->highlightId();
        return false;
    }
    const Zelbi *zelbi = zelbiById(h.zelbiId());
    printProgress(QStringLiteral("%1 highlight appended").arg(zelbi ? zelbi->title() : QString()));
    m_highlights.append(h);
    // Highlights share their data between copies; the held one must not change with the caller's.
    m_highlights.last().detach();
    if (heldId)
        *heldId = h.highlightId();
    return true;
}
