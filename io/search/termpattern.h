#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace Search {

// The regular expressions of one search term: the term's alternatives (its word endings
// when asked for, then the synonyms), optionally as whole words, and the same with up to
// five words of context on either side. Every alternative is literal text: a term full of
// regular-expression characters means just those characters.
class TermPattern
{
public:
    TermPattern() = default;
    TermPattern(const QString &term, int flags, const QStringList &synonyms);

    // The term itself, or with alternativeEndings and a single word of more than three
    // characters: its lower-cased stem (one known ending cut) with every known ending,
    // preceded by the bare stem only when nothing was cut. Escaped for regular expressions.
    static QStringList termAlternatives(const QString &term, bool alternativeEndings);

    // Empty for an empty term; then nothing matches.
    QString termPattern() const { return m_termPattern; }
    QString contextPattern() const { return m_contextPattern; }
    bool isEmpty() const { return m_termPattern.isEmpty(); }

    // Case-insensitive, word characters and boundaries as Unicode defines them.
    static QRegularExpression expression(const QString &pattern);

    // PCRE checks the whole subject on every match unless told not to, which makes many
    // matches in one long text slow; the text is checked once here instead, since a
    // stored text could hold a broken surrogate pair.
    static QRegularExpression::MatchOptions matchOptionsFor(const QString &subject);

    static constexpr int contextWords = 5;

private:
    QString m_termPattern;
    QString m_contextPattern;
};

} // namespace Search
