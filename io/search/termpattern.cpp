#include "termpattern.h"

#include "searchargs.h"

namespace Search {

namespace {
const QStringList &endings()
{
    static const QStringList list{QStringLiteral("e"),  QStringLiteral("es"),   QStringLiteral("ing"),
                                  QStringLiteral("s"),  QStringLiteral("ed"),   QStringLiteral("edly"),
                                  QStringLiteral("ly")};
    return list;
}

bool holdsWhiteSpace(const QString &text)
{
    for (const QChar c : text) {
        if (c.isSpace())
            return true;
    }
    return false;
}
} // namespace

QStringList TermPattern::termAlternatives(const QString &term, bool alternativeEndings)
{
    if (!alternativeEndings || holdsWhiteSpace(term) || term.length() <= 3)
        return {QRegularExpression::escape(term)};

    QString stem = term.toLower();
    QString cutEnding;
    for (const QString &ending : endings()) {
        if (stem.endsWith(ending) && ending.length() < stem.length()) {
            stem.chop(ending.length());
            cutEnding = ending;
            break;
        }
    }
    // The bare stem stands only for a term that had no ending: cut from "evening" or
    // "wicked", it would find every "even" and "wick".
    const QString escapedStem = QRegularExpression::escape(stem);
    QStringList alternatives;
    if (cutEnding.isEmpty())
        alternatives.append(escapedStem);
    for (const QString &ending : endings())
        alternatives.append(escapedStem + ending);
    return alternatives;
}

TermPattern::TermPattern(const QString &term, int flags, const QStringList &synonyms)
{
    if (term.isEmpty())
        return;
    QStringList alternatives = termAlternatives(term, flags & AlternativeEndings);
    // A blank synonym would match between any two characters and mark nothing.
    for (const QString &synonym : synonyms) {
        if (!synonym.trimmed().isEmpty())
            alternatives.append(QRegularExpression::escape(synonym));
    }
    QString pattern = alternatives.join(QLatin1Char('|'));
    if (flags & WholeWords)
        pattern = QStringLiteral("\\b(?:") + pattern + QStringLiteral(")\\b");

    const QString contextWord = QStringLiteral("(?:(?:\\S+\\s+)|(?:\\s+\\S+)){0,%1}").arg(contextWords);
    m_termPattern = QLatin1Char('(') + pattern + QLatin1Char(')');
    m_contextPattern = contextWord + m_termPattern + contextWord;
}

QRegularExpression TermPattern::expression(const QString &pattern)
{
    QRegularExpression expression(pattern, QRegularExpression::CaseInsensitiveOption
                                                   | QRegularExpression::UseUnicodePropertiesOption);
    expression.optimize();
    return expression;
}

QRegularExpression::MatchOptions TermPattern::matchOptionsFor(const QString &subject)
{
    return subject.isValidUtf16() ? QRegularExpression::DontCheckSubjectStringMatchOption
                                  : QRegularExpression::NoMatchOption;
}

} // namespace Search
