#pragma once

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

// English-like text from a built-in word list, reproducible from its seed: sentences of
// varied length and punctuation grouped into paragraphs, so the text measures like the
// interviews and documents a project holds rather than like one repeated phrase.
class WordText
{
public:
    explicit WordText(quint32 seed);

    // Whole sentences, paragraphs separated by line feeds, stopping at the first sentence
    // end at or after about characters.
    QString paragraphs(int characters);
    // Whole sentences up to about characters, a line feed after the first sentence end at
    // or after each paragraphCharacters; none when paragraphCharacters is 0.
    QString text(int characters, int paragraphCharacters);
    // A few words, capitalised, without a full stop: titles, names, values.
    QString phrase(int minWords, int maxWords);
    QString sentence();
    QRandomGenerator &random() { return m_random; }

private:
    QString word();

    QRandomGenerator m_random;
    QStringList m_words;
};
