#include "reducedcopy.h"

#include "bzxfile.h"
#include "bzxfileopenhelper.h"
#include "debugquery.h"
#include "projectlock.h"
#include "projectschema.h"
#include "recordconnection.h"
#include "replacefile.h"
#include "writetarget.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <QVariant>

namespace {

const QString extension = QStringLiteral(".bzx");
const QString openLockKey = QStringLiteral("___db_open_lock");

QString tr(const char *text)
{
    return QCoreApplication::translate("ReducedCopy", text);
}

bool fail(QString *errorText, const QString &text)
{
    qDebug().noquote() << text;
    if (errorText && errorText->isEmpty())
        *errorText = text;
    return false;
}

// Column names come from the file being copied, so they are quoted, never spliced in bare.
QString quoteIdentifier(QString name)
{
    name.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// The SQL failure log without the bound values: the rows carry the password's hash and
// enciphered answers, which do not belong in a log.
void logFailedInsert(const QSqlQuery &query, const QString &context, int line)
{
    const QSqlError error = query.lastError();
    qDebug().noquote() << context << line << "Error on query:" << query.lastQuery();
    qDebug().noquote() << context << line << "Error:" << error.driverText() << error.databaseText();
}

// A name beside the target that nothing uses yet: the work file must lie on the target's
// volume for the final move to replace the target in one step.
QString freeWorkPath(const QString &target)
{
    QString path;
    do {
        path = QStringLiteral("%1.%2.part").arg(target).arg(QRandomGenerator::global()->generate(), 8, 16,
                                                              QLatin1Char('0'));
    } while (QFileInfo::exists(path));
    return path;
}

// Removes the work file (and a journal SQLite may have left) unless the copy was moved
// into place.
class WorkFile
{
public:
    explicit WorkFile(const QString &path) : m_path(path) {}
    ~WorkFile()
    {
        if (m_kept)
            return;
        QFile::remove(m_path);
        QFile::remove(m_path + QStringLiteral("-journal"));
    }
    WorkFile(const WorkFile &) = delete;
    WorkFile &operator=(const WorkFile &) = delete;

    QString path() const { return m_path; }
    void keep() { m_kept = true; }

private:
    QString m_path;
    bool m_kept = false;
};

// Unregisters the named connection on every way out; the handle it holds is released first
// so Qt does not complain about a connection still in use.
class OutputConnection
{
public:
    explicit OutputConnection(const QString &name)
        : m_name(name), m_db(QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name))
    {
    }
    ~OutputConnection()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    OutputConnection(const OutputConnection &) = delete;
    OutputConnection &operator=(const OutputConnection &) = delete;

    QSqlDatabase &db() { return m_db; }

private:
    QString m_name;
    QSqlDatabase m_db;
};

} // namespace

QStringList ReducedCopy::sourcesTables()
{
    return {
        QStringLiteral("tbl_source"),
        QStringLiteral("tbl_source_metadata_key"),
        QStringLiteral("tbl_source_metadata_value"),
        QStringLiteral("tbl_source_metadata"),
        QStringLiteral("tbl_question"),
        QStringLiteral("tbl_question_answer"),
        QStringLiteral("tbl_preference"),
    };
}

QStringList ReducedCopy::structureTables(bool singleQuestionMode)
{
    QStringList tables = {
        QStringLiteral("tbl_level"),
        QStringLiteral("tbl_level_zelbi"),
        QStringLiteral("tbl_zelbi"),
        QStringLiteral("tbl_source_metadata_key"),
        QStringLiteral("tbl_source_metadata_value"),
    };
    // The one question of such a project is part of its coding frame.
    if (singleQuestionMode)
        tables << QStringLiteral("tbl_question");
    return tables;
}

bool ReducedCopy::exportSources(QSqlDatabase project, const QString &outputFile, QString *errorText)
{
    return exportTables(project, outputFile, sourcesTables(), QStringLiteral("bzxSourcesExport"), errorText);
}

bool ReducedCopy::exportStructure(QSqlDatabase project, const QString &outputFile, bool singleQuestionMode,
                                  QString *errorText)
{
    return exportTables(project, outputFile, structureTables(singleQuestionMode),
                        QStringLiteral("bzxStructureExport"), errorText);
}

QString ReducedCopy::withExtension(const QString &outputFile)
{
    if (outputFile.endsWith(extension, Qt::CaseInsensitive))
        return outputFile;
    return outputFile + extension;
}

bool ReducedCopy::exportTables(QSqlDatabase project, const QString &outputFile, const QStringList &tables,
                               const QString &connectionName, QString *errorText)
{
    if (errorText)
        errorText->clear();
    project = RecordConnection::resolve(project);
    if (!project.isOpen())
        return fail(errorText, QStringLiteral("No project is open to export from."));
    if (outputFile.isEmpty())
        return fail(errorText, QStringLiteral("No output file given."));

    const QString target = withExtension(outputFile);
    const QFileInfo targetInfo(target);
    const QString shown = QDir::toNativeSeparators(targetInfo.absoluteFilePath());
    if (targetInfo.exists()) {
        // Canonical paths, so that a link or a relative spelling of the project's own path is
        // recognised too.
        if (targetInfo.canonicalFilePath() == QFileInfo(project.databaseName()).canonicalFilePath())
            return fail(errorText, QStringLiteral("Attempted to overwrite itself! Aborting export."));
        if (!targetInfo.isFile())
            return fail(errorText, tr("%1 is not a file and cannot be replaced.").arg(shown));
    }
    // The names are fixed per kind of copy, so a second registration would take over the
    // connection of a copy still in progress.
    if (QSqlDatabase::contains(connectionName))
        return fail(errorText, tr("Another export of this kind is already running; %1 is not written.").arg(shown));

    // Held until the copy is in place: no program opens the target meanwhile.
    ProjectLock targetLock(targetInfo.absoluteFilePath());
    const QString held = WriteTarget::take(targetLock);
    if (!held.isEmpty())
        return fail(errorText, held);

    WorkFile work(freeWorkPath(targetInfo.absoluteFilePath()));
    // The system's own reason (a folder the user may not write, a full disk) for the file
    // the user chose, before SQLite turns it into one of its own.
    const QString cannot = WriteTarget::cannotCreate(work.path(), targetInfo.absoluteFilePath());
    if (!cannot.isEmpty())
        return fail(errorText, cannot);
    {
        // Creates the file with every table and view of the current format. Its connection
        // must be gone before the file is moved.
        BZXFileOpenHelper helper(QUrl::fromLocalFile(work.path()), true);
        if (!helper.openOrRestore())
            return fail(errorText, tr("The copy %1 cannot be made: %2").arg(shown, helper.errorString()));
    }

    {
        OutputConnection output(connectionName);
        if (!output.db().isValid())
            return fail(errorText, tr("The copy %1 cannot be made: the database driver is missing.").arg(shown));
        output.db().setDatabaseName(work.path());
        if (!output.db().open())
            return fail(errorText, tr("The copy %1 cannot be made: %2").arg(shown, output.db().lastError().text()));

        // One transaction: the work file is discarded on any failure anyway, and one commit
        // is far faster than one per row.
        if (!output.db().transaction())
            return fail(errorText, tr("The copy %1 cannot be made: %2").arg(shown, output.db().lastError().text()));
        const bool copied = copyTables(project, output.db(), tables, errorText)
                            && writePreferences(project, output.db(), errorText);
        if (!copied) {
            output.db().rollback();
            return false;
        }
        if (!output.db().commit()) {
            const QString error = output.db().lastError().text();
            output.db().rollback();
            return fail(errorText, tr("The copy %1 cannot be written: %2").arg(shown, error));
        }
    }

    QString moveError;
    if (!replaceFile(work.path(), targetInfo.absoluteFilePath(), &moveError))
        return fail(errorText, tr("%1 cannot be replaced: %2.").arg(shown, moveError));
    work.keep();
    return true;
}

bool ReducedCopy::copyTables(QSqlDatabase project, QSqlDatabase output, const QStringList &tables,
                             QString *errorText)
{
    bool copied = true;
    // Every table is tried, so the log names every row that did not arrive.
    for (const QString &table : tables)
        copied = copyTable(project, output, table, errorText) && copied;
    return copied;
}

bool ReducedCopy::copyTable(QSqlDatabase project, QSqlDatabase output, const QString &table, QString *errorText)
{
    const QString context = QString::fromUtf8(Q_FUNC_INFO);
    QSqlQuery select(project);
    select.setForwardOnly(true);
    if (!select.exec(QStringLiteral("SELECT * FROM %1;").arg(quoteIdentifier(table)))) {
        debugQuery(select, context, __LINE__);
        // A copy without this table's rows would look complete but is not.
        return fail(errorText, QStringLiteral("%1 could not be read.").arg(table));
    }

    const QSqlRecord columns = select.record();
    QStringList names;
    QStringList marks;
    for (int i = 0; i < columns.count(); ++i) {
        names << quoteIdentifier(columns.fieldName(i));
        marks << QStringLiteral("?");
    }
    QSqlQuery insert(output);
    if (!insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);")
                            .arg(quoteIdentifier(table), names.join(QStringLiteral(", ")),
                                 marks.join(QStringLiteral(", "))))) {
        debugQuery(insert, context, __LINE__);
        return fail(errorText, QStringLiteral("%1 cannot be written into the copy.").arg(table));
    }

    int failedRows = 0;
    while (select.next()) {
        for (int i = 0; i < columns.count(); ++i)
            insert.bindValue(i, select.value(i));
        if (!insert.exec()) {
            logFailedInsert(insert, context, __LINE__);
            ++failedRows;
        }
    }
    if (select.lastError().isValid()) {
        debugQuery(select, context, __LINE__);
        return fail(errorText, QStringLiteral("%1 could not be read to its end.").arg(table));
    }
    if (failedRows > 0)
        return fail(errorText, QStringLiteral("%1 row(s) of %2 could not be copied.").arg(failedRows).arg(table));
    return true;
}

bool ReducedCopy::writePreferences(QSqlDatabase project, QSqlDatabase output, QString *errorText)
{
    const QVariant singleQuestion = BZXFile::getPreference(ProjectSchema::singleQuestionKey(), -1, project);
    // Without these rows the copy would not open as the right kind of project, or would look
    // open in another instance of the program.
    if (!BZXFile::savePreference(ProjectSchema::singleQuestionKey(), singleQuestion, output)
        || !BZXFile::savePreference(openLockKey, false, output))
        return fail(errorText, QStringLiteral("The preferences could not be written into the copy."));
    return true;
}
