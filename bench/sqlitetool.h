#pragma once

#include <QString>
#include <QStringList>

// The sqlite3 command-line tool, run on a project file for the reference measurements.
// Always an argument list, never a shell string.
class SqliteTool
{
public:
    static bool isAvailable();

    // Runs sqlite3 with the arguments, standard input from inputFile and standard output
    // into outputFile (either may be empty: no input, output discarded). Returns the
    // wall-clock time in milliseconds from start to exit, or -1 when the tool could not
    // run, failed or printed an error.
    static double timed(const QStringList &arguments, const QString &inputFile = QString(),
                        const QString &outputFile = QString());

    // The tables of the file that hold rows (not views, not SQLite's own).
    static QStringList tables(const QString &databaseFile);
    // The schema of the file as SQL, to build an empty twin of it.
    static QString schema(const QString &databaseFile);

private:
    static QString program();
    static bool capture(const QStringList &arguments, QString *output);
};
