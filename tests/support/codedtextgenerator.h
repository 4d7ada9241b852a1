#pragma once

#include <QList>
#include <QRandomGenerator>
#include <QString>

// Answer texts for the tests of coded spans staying on their words, made from a fixed seed:
// words with accents and characters beyond U+FFFF, separated by blanks, tabs and line breaks,
// with bold and italic tags around runs of words, and spans over whole words. Edits change
// the text as a user would, a word at a time, in the markup and the shown text alike.
class CodedTextGenerator
{
public:
    struct Token
    {
        QString text;
        bool tag = false;
        bool word = false;
    };
    // One answer: its tokens give the stored markup (without the body wrapper) and the shown text.
    struct Text
    {
        QList<Token> tokens;
        QString markup() const;
        QString shown() const;
        // The shown position where token index starts.
        int shownPosition(int index) const;
    };
    struct Span
    {
        int start = 0;
        int length = 0;
    };
    // An edit of the shown text: at position, removed characters gave way to added.
    struct Edit
    {
        int position = 0;
        int removed = 0;
        QString added;
    };

    explicit CodedTextGenerator(quint32 seed) : m_random(seed) {}

    int below(int bound) { return bound <= 0 ? 0 : int(m_random.bounded(quint32(bound))); }
    QString word();
    Text text(int words);
    // count spans, each over one to four whole words.
    QList<Span> spans(const Text &text, int count);
    // Types a word before a word, removes a word with its separator or replaces a word.
    Edit edit(Text &text);
    // Like edit, but only within the last fraction of the words (1 = anywhere).
    Edit editNearEnd(Text &text, double fraction);

private:
    QString separator();
    QList<int> wordIndexes(const Text &text) const;
    Edit editAt(Text &text, int wordIndex);

    QRandomGenerator m_random;
};
