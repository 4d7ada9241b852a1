#include "benchreport.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonValue>
#include <QTextStream>

#include <algorithm>
#include <cmath>

namespace {
double rounded(double value)
{
    return std::round(value * 1000.0) / 1000.0;
}
} // namespace

void BenchReport::measured(const QString &name, double value, const QString &unit)
{
    print(name, value, unit, QVariant());
}

void BenchReport::measured(const QString &name, double value, const QString &unit, double reference)
{
    print(name, value, unit, reference);
}

void BenchReport::percentiles(const QString &name, QList<double> samples, const QString &unit)
{
    print(name + QStringLiteral("_p50"), percentile(samples, 0.5), unit, QVariant());
    print(name + QStringLiteral("_p99"), percentile(samples, 0.99), unit, QVariant());
}

double BenchReport::percentile(QList<double> samples, double fraction)
{
    if (samples.isEmpty())
        return 0.0;
    std::sort(samples.begin(), samples.end());
    // Nearest rank: the 99th percentile of 200 samples is the second-largest.
    const int rank = int(std::ceil(fraction * samples.size()));
    return samples.at(std::clamp(rank - 1, 0, int(samples.size()) - 1));
}

double BenchReport::milliseconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1.0e6;
}

void BenchReport::print(const QString &name, double value, const QString &unit, const QVariant &reference)
{
    // Key order is part of the format, and QJsonObject sorts keys: the line is put
    // together by hand from JSON-encoded parts.
    auto json = [](const QJsonValue &v) {
        return QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    };
    const bool hasReference = reference.isValid() && reference.toDouble() > 0.0;
    const QJsonValue referenceValue = hasReference ? QJsonValue(rounded(reference.toDouble())) : QJsonValue();
    const QJsonValue ratio = hasReference ? QJsonValue(rounded(value / reference.toDouble())) : QJsonValue();
    QTextStream out(stdout);
    out << "{\"name\": " << json(name) << ", \"value\": " << json(rounded(value)) << ", \"unit\": " << json(unit)
        << ", \"reference\": " << json(referenceValue) << ", \"ratio\": " << json(ratio) << "}\n";
    out.flush();
}
