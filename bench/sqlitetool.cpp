#include "sqlitetool.h"

#include "benchreport.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

namespace {
constexpr int timeLimitMs = 10 * 60 * 1000;

void reportFailure(QProcess &process)
{
    QTextStream(stderr) << "sqlite3 failed: " << process.errorString() << ' '
                        << QString::fromLocal8Bit(process.readAllStandardError()) << '\n';
}
} // namespace

QString SqliteTool::program()
{
    return QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
}

bool SqliteTool::isAvailable()
{
    return !program().isEmpty();
}

double SqliteTool::timed(const QStringList &arguments, const QString &inputFile, const QString &outputFile)
{
    QProcess process;
    process.setStandardInputFile(inputFile.isEmpty() ? QProcess::nullDevice() : inputFile);
    process.setStandardOutputFile(outputFile.isEmpty() ? QProcess::nullDevice() : outputFile);
    // -bail: the first failing statement ends the run, so a broken reference is seen.
    QStringList all{QStringLiteral("-bail")};
    all += arguments;
    QElapsedTimer timer;
    timer.start();
    process.start(program(), all);
    if (!process.waitForFinished(timeLimitMs)) {
        process.kill();
        process.waitForFinished();
        reportFailure(process);
        return -1;
    }
    const double elapsed = BenchReport::milliseconds(timer);
    const QByteArray errors = process.readAllStandardError();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || !errors.isEmpty()) {
        QTextStream(stderr) << "sqlite3 failed: " << QString::fromLocal8Bit(errors) << '\n';
        return -1;
    }
    return elapsed;
}

bool SqliteTool::capture(const QStringList &arguments, QString *output)
{
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program(), arguments);
    if (!process.waitForFinished(timeLimitMs) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        reportFailure(process);
        return false;
    }
    *output = QString::fromUtf8(process.readAllStandardOutput());
    return true;
}

QStringList SqliteTool::tables(const QString &databaseFile)
{
    QString output;
    if (!capture({databaseFile, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                               "AND name NOT LIKE 'sqlite_%' ORDER BY name;")},
                 &output))
        return {};
    return output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString SqliteTool::schema(const QString &databaseFile)
{
    QString output;
    return capture({databaseFile, QStringLiteral(".schema")}, &output) ? output : QString();
}
