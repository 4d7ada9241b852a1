#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Writes part of the open project into a new project file of the current format:
//  - the sources copy: sources, their metadata, questions, answers (in their stored, possibly
//    enciphered form) and the whole preference table, so a protected project's copy opens
//    with the same password;
//  - the structure copy: groups, their zelbi links, zelbis, metadata keys and values, and
//    the questions of a single-question project, with only the single-question and
//    open-lock preferences.
// Tables not named stay empty; rows keep their keys and values unchanged.
//
// The copy is built in a work file beside the target and moved onto it only once every row
// has arrived, so the target is either a complete copy or left exactly as it was. A target
// that another program has open is not replaced (see WriteTarget). The project is only
// read.
//
// Runs on the thread that owns the project connection. Calls must not overlap: each kind of
// copy uses one fixed connection name, and a second call while one is running fails.
class ReducedCopy
{
public:
    static QStringList sourcesTables();
    static QStringList structureTables(bool singleQuestionMode);

    // An invalid project connection stands for the calling thread's project connection.
    // On failure errorText (when given) says why; nothing is thrown.
    static bool exportSources(QSqlDatabase project, const QString &outputFile, QString *errorText = nullptr);
    static bool exportStructure(QSqlDatabase project, const QString &outputFile, bool singleQuestionMode,
                                QString *errorText = nullptr);

    // outputFile with ".bzx" appended, unless it already ends so in any letter case.
    static QString withExtension(const QString &outputFile);

private:
    static bool exportTables(QSqlDatabase project, const QString &outputFile, const QStringList &tables,
                             const QString &connectionName, QString *errorText);
    static bool copyTables(QSqlDatabase project, QSqlDatabase output, const QStringList &tables, QString *errorText);
    static bool copyTable(QSqlDatabase project, QSqlDatabase output, const QString &table, QString *errorText);
    static bool writePreferences(QSqlDatabase project, QSqlDatabase output, QString *errorText);
};
