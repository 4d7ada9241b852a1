#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class QElapsedTimer;

// Prints each measurement as one JSON line on standard output:
// {"name": ..., "value": ..., "unit": ..., "reference": ..., "ratio": ...}
// reference and ratio are null for measurements that have no reference run.
class BenchReport
{
public:
    void measured(const QString &name, double value, const QString &unit);
    void measured(const QString &name, double value, const QString &unit, double reference);
    // Median and 99th percentile of the samples, as name_p50 and name_p99.
    void percentiles(const QString &name, QList<double> samples, const QString &unit);

    static double percentile(QList<double> samples, double fraction);
    static double milliseconds(const QElapsedTimer &timer);

private:
    void print(const QString &name, double value, const QString &unit, const QVariant &reference);
};
