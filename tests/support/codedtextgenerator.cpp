#include "codedtextgenerator.h"

#include <QStringList>

QString CodedTextGenerator::Text::markup() const
{
    QString result;
    for (const Token &token : tokens)
        result += token.text;
    return result;
}

QString CodedTextGenerator::Text::shown() const
{
    QString result;
    for (const Token &token : tokens) {
        if (!token.tag)
            result += token.text;
    }
    return result;
}

int CodedTextGenerator::Text::shownPosition(int index) const
{
    int position = 0;
    for (int i = 0; i < index && i < tokens.size(); ++i) {
        if (!tokens.at(i).tag)
            position += tokens.at(i).text.size();
    }
    return position;
}

QString CodedTextGenerator::word()
{
    static const QStringList words = {
        QStringLiteral("then"), QStringLiteral("we"), QStringLiteral("left"), QStringLiteral("quietly"),
        QString::fromUtf8("café"), QString::fromUtf8("naïve"), QString::fromUtf8("Ærø"), QString::fromUtf8("señor"),
        QString::fromUtf8("😀"), QString::fromUtf8("𝄞clef"), QString::fromUtf8("𠜎𠜱"), QStringLiteral("town"),
        QStringLiteral("people"), QStringLiteral("hour"), QString::fromUtf8("Zürich"), QStringLiteral("talk"),
    };
    return words.at(below(words.size()));
}

QString CodedTextGenerator::separator()
{
    const int pick = below(10);
    return pick < 6 ? QStringLiteral(" ") : pick < 8 ? QStringLiteral("\t") : pick < 9 ? QStringLiteral("\n") : QStringLiteral(", ");
}

CodedTextGenerator::Text CodedTextGenerator::text(int words)
{
    Text result;
    QString open;
    for (int i = 0; i < words; ++i) {
        if (open.isEmpty() && below(4) == 0) {
            open = below(2) ? QStringLiteral("b") : QStringLiteral("i");
            result.tokens.append({QLatin1Char('<') + open + QLatin1Char('>'), true, false});
        }
        result.tokens.append({word(), false, true});
        if (!open.isEmpty() && (below(3) == 0 || i == words - 1)) {
            result.tokens.append({QLatin1String("</") + open + QLatin1Char('>'), true, false});
            open.clear();
        }
        if (i < words - 1)
            result.tokens.append({separator(), false, false});
    }
    return result;
}

QList<int> CodedTextGenerator::wordIndexes(const Text &text) const
{
    QList<int> indexes;
    for (int i = 0; i < text.tokens.size(); ++i) {
        if (text.tokens.at(i).word)
            indexes.append(i);
    }
    return indexes;
}

QList<CodedTextGenerator::Span> CodedTextGenerator::spans(const Text &text, int count)
{
    const QList<int> words = wordIndexes(text);
    QList<Span> result;
    for (int n = 0; n < count && !words.isEmpty(); ++n) {
        const int first = below(words.size());
        const int last = qMin(words.size() - 1, first + below(4));
        const int start = text.shownPosition(words.at(first));
        const int end = text.shownPosition(words.at(last)) + text.tokens.at(words.at(last)).text.size();
        result.append({start, end - start});
    }
    return result;
}

CodedTextGenerator::Edit CodedTextGenerator::editAt(Text &text, int wordIndex)
{
    const int token = wordIndexes(text).at(wordIndex);
    Edit edit;
    edit.position = text.shownPosition(token);
    const int kind = below(3);
    if (kind == 0) {
        edit.added = word() + separator();
        text.tokens.insert(token, {edit.added, false, false});
    } else if (kind == 1 && token + 1 < text.tokens.size() && !text.tokens.at(token + 1).tag) {
        edit.removed = text.tokens.at(token).text.size() + text.tokens.at(token + 1).text.size();
        text.tokens.removeAt(token + 1);
        text.tokens.removeAt(token);
    } else {
        edit.removed = text.tokens.at(token).text.size();
        edit.added = word();
        text.tokens[token].text = edit.added;
    }
    return edit;
}

CodedTextGenerator::Edit CodedTextGenerator::edit(Text &text)
{
    return editNearEnd(text, 1.0);
}

CodedTextGenerator::Edit CodedTextGenerator::editNearEnd(Text &text, double fraction)
{
    const int words = wordIndexes(text).size();
    const int from = qBound(0, int(words * (1.0 - fraction)), words - 1);
    return editAt(text, from + below(words - from));
}
