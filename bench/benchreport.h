#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class QElapsedTimer;

// Prints each measurement as one JSON line on standard output:
// {"name": ..., "value": ..., "unit": ..., "reference": ..., "ratio": ...}
// reference and ratio are null for measurements that have no reference run.
class BenchReport
{
public:
    // Reads the lines of an earlier run's output; from then on each measurement that run
    // also had is shown on standard error beside it, with the change in percent, by every
    // report of the process. False, with the reason, when the file cannot be read or holds
    // no measurement.
    static bool compareWith(const QString &path, QString *error);

    void measured(const QString &name, double value, const QString &unit);
    void measured(const QString &name, double value, const QString &unit, double reference);
    // A measurement with an absolute target: over the limit, a note on standard error
    // names it with the target in words ("under 2 s").
    void measuredAgainst(const QString &name, double value, const QString &unit, double limit, const QString &target);
    // The same with a reference measured in the same run, printed with the ratio to it.
    void measuredAgainst(const QString &name, double value, const QString &unit, double limit, const QString &target,
                         double reference);
    // Median and 99th percentile of the samples, as name_p50 and name_p99.
    void percentiles(const QString &name, QList<double> samples, const QString &unit);

    // The value of the last measurement printed; 0 before the first.
    double lastValue() const { return m_lastValue; }

    static double percentile(QList<double> samples, double fraction);
    static double milliseconds(const QElapsedTimer &timer);

private:
    void print(const QString &name, double value, const QString &unit, const QVariant &reference);
    // The earlier run's lines and values by measurement name.
    static QHash<QString, QPair<QString, double>> &previousRun();

    double m_lastValue = 0.0;
};
