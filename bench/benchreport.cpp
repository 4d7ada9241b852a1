#include "benchreport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>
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

QHash<QString, QPair<QString, double>> &BenchReport::previousRun()
{
    static QHash<QString, QPair<QString, double>> previous;
    return previous;
}

bool BenchReport::compareWith(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = file.errorString();
        return false;
    }
    QHash<QString, QPair<QString, double>> &previous = previousRun();
    previous.clear();
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        const QString name = object.value(QStringLiteral("name")).toString();
        if (!name.isEmpty() && object.value(QStringLiteral("value")).isDouble())
            previous.insert(name, qMakePair(QString::fromUtf8(line), object.value(QStringLiteral("value")).toDouble()));
    }
    if (previous.isEmpty()) {
        *error = QStringLiteral("no measurement in %1").arg(path);
        return false;
    }
    return true;
}

void BenchReport::measured(const QString &name, double value, const QString &unit)
{
    print(name, value, unit, QVariant());
}

void BenchReport::measured(const QString &name, double value, const QString &unit, double reference)
{
    print(name, value, unit, reference);
}

void BenchReport::measuredAgainst(const QString &name, double value, const QString &unit, double limit,
                                  const QString &target)
{
    measuredAgainst(name, value, unit, limit, target, 0.0);
}

void BenchReport::measuredAgainst(const QString &name, double value, const QString &unit, double limit,
                                  const QString &target, double reference)
{
    print(name, value, unit, reference > 0.0 ? QVariant(reference) : QVariant());
    if (value > limit)
        QTextStream(stderr) << name << " is " << rounded(value) << ' ' << unit << " (target " << target << ")\n";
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
    const QString line = QStringLiteral("{\"name\": ") + json(name) + QStringLiteral(", \"value\": ")
            + json(rounded(value)) + QStringLiteral(", \"unit\": ") + json(unit) + QStringLiteral(", \"reference\": ")
            + json(referenceValue) + QStringLiteral(", \"ratio\": ") + json(ratio) + QLatin1Char('}');
    m_lastValue = value;
    QTextStream out(stdout);
    out << line << '\n';
    out.flush();
    // On standard error, so that standard output stays a file the next run can compare with.
    const auto previous = previousRun().constFind(name);
    if (previous == previousRun().cend())
        return;
    const double before = previous->second;
    const QString change = before != 0.0
            ? QStringLiteral("%1%2%").arg(value >= before ? "+" : "").arg((value - before) / before * 100.0, 0, 'f', 1)
            : QStringLiteral("n/a");
    QTextStream(stderr) << "now " << line << "\nwas " << previous->first << "\n    change " << change << "\n";
}
