#include "sourcetitles.h"

#include "progressoutput.h"

double SourceTitles::similarity(const QString &a, const QString &b)
{
    const int length = qMin(a.size(), b.size());
    int differing = 0;
    for (int i = 0; i < length; ++i) {
        if (a.at(i) != b.at(i))
            ++differing;
        if (double(differing) / length > 0.05)
            break;
    }
    return 1.0 - differing / (length + 0.01);
}

QString SourceTitles::uniqueTitle(const QString &title, const std::function<bool(const QString &)> &taken)
{
    QString candidate = title;
    for (int attempt = 1; taken(candidate); ++attempt) {
        candidate = QStringLiteral("%1 (%2)").arg(title).arg(attempt);
        printProgress(QStringLiteral("%1 %2").arg(candidate).arg(attempt));
    }
    return candidate;
}
