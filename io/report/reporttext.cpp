#include "reporttext.h"

#include "answermarkup.h"
#include "bzxfile.h"

#include <QRegularExpression>
#include <QTextStream>

namespace ReportText {

QString readerText(const QString &storedAnswer)
{
    return AnswerMarkup::contentText(storedAnswer);
}

int sourceTextLength(BZXFile *file, const QVariant &sourceId)
{
    int length = 0;
    const QVariantList answers = file->answers(sourceId.toInt());
    for (const QVariant &answer : answers)
        length += readerText(answer.toMap().value(QStringLiteral("answer")).toString()).length();
    return length;
}

int projectTextLength(BZXFile *file)
{
    int length = 0;
    const QVariantList sourceIds = file->sourceIds();
    for (const QVariant &sourceId : sourceIds)
        length += sourceTextLength(file, sourceId);
    return length;
}

QString javaScriptString(const QString &text)
{
    QString literal;
    literal.reserve(text.size() + 2);
    literal += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"': literal += QLatin1String("\\\""); break;
        case '\\': literal += QLatin1String("\\\\"); break;
        case '\n': literal += QLatin1String("\\n"); break;
        case '\r': literal += QLatin1String("\\r"); break;
        case '\t': literal += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20 || c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('&')
                || c.unicode() == 0x2028 || c.unicode() == 0x2029)
                literal += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                literal += c;
        }
    }
    literal += QLatin1Char('"');
    return literal;
}

void writeJsonInChunks(QTextStream &stream, const QByteArray &json)
{
    constexpr int chunkSize = 2000;
    int from = 0;
    while (from < json.size()) {
        int to = qMin(from + chunkSize, json.size());
        // Back off to the first byte of a multi-byte sequence that the cut would split.
        while (to < json.size() && to > from && (uchar(json.at(to)) & 0xC0) == 0x80)
            --to;
        stream << QString::fromUtf8(json.constData() + from, to - from);
        from = to;
    }
}

} // namespace ReportText
