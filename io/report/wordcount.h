#pragma once

#include <QJsonArray>
#include <QMap>
#include <QString>

class BZXFile;

// Word counts of the word cloud.
namespace WordCount {

// The words of a stored answer with their counts, in UTF-16 order: the reader's text
// (no body wrapper, no format tags) split at full stops, exclamation and question marks,
// commas, blanks, colons, double quotes, line feeds and carriage returns, and nowhere
// else. Case is kept; the page merges "The" and "the".
QMap<QString, int> words(const QString &storedAnswer);

// One element per source (ascending id): sourceId and wordCount, an array of {word, count}.
QJsonArray bySource(BZXFile *file);

} // namespace WordCount
