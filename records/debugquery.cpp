#include "debugquery.h"

#include "statementfailures.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {

// Characters of a bound text or bytes of a bound blob that the log shows. A failed write
// may carry a huge value (that may be why it failed): copying it whole into a log line
// can take more memory than the program has.
constexpr int shownValueLength = 200;

QString shortened(const QVariant &value)
{
    if (value.isNull())
        return QStringLiteral("NULL");
    if (value.type() == QVariant::ByteArray) {
        const QByteArray bytes = value.toByteArray();
        const QString shown = QString::fromLatin1(bytes.left(shownValueLength).toHex());
        return bytes.size() > shownValueLength ? QStringLiteral("0x%1... (%2 bytes)").arg(shown).arg(bytes.size())
                                               : QStringLiteral("0x") + shown;
    }
    // Texts are the one kind of value that can be large; numbers and times convert as they are.
    if (value.type() == QVariant::String) {
        const QString text = value.toString();
        if (text.size() > shownValueLength)
            return QStringLiteral("\"%1...\" (%2 characters)").arg(text.left(shownValueLength)).arg(text.size());
        return QLatin1Char('"') + text + QLatin1Char('"');
    }
    return value.toString();
}

} // namespace

QString boundValuesForLog(const QSqlQuery &query)
{
    QStringList values;
    const QVariantList bound = query.boundValues().values();
    for (const QVariant &value : bound)
        values.append(shortened(value));
    return QLatin1Char('(') + values.join(QStringLiteral(", ")) + QLatin1Char(')');
}

void debugQuery(const QSqlQuery &query, const QString &context, int line)
{
    const QSqlError error = query.lastError();
    if (!error.isValid())
        return;
    StatementFailures::note(error.nativeErrorCode().toInt());
    qDebug().noquote() << context << line << "Error on query:" << query.lastQuery();
    qDebug().noquote() << context << line << "Error:" << error.driverText() << error.databaseText();
    qDebug().noquote() << context << line << "Bound Values:" << boundValuesForLog(query);
}
