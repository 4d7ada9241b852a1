#pragma once

#include <QString>
#include <QVariantList>

// The thesaurus "synonyms.db" (generated at build time from WordNet, beside the
// executable) on the process-wide SQLite connection named "synonyms". The connection is
// used on the GUI thread only.
class SynonymsDatabase
{
public:
    static QString connectionName();
    // The application directory, the platform's separator and "synonyms.db".
    static QString defaultPath();

    // Registers the connection (once; a later call points it at the new path) and opens
    // it when path is a readable file; otherwise logs why on "appHelper" and leaves the
    // connection closed. Returns whether it is open.
    static bool open(const QString &path);

    // Every other word of every meaning of the word (trimmed, matched exactly), as maps
    // {"category": part of speech, "synonym": word} in the database's row order. Empty,
    // with a line on "appHelper", without a usable thesaurus or for a blank word.
    static QVariantList synonyms(const QString &word);
};
