#pragma once

#include <QString>
#include <QStringList>

// Builds the thesaurus database from WordNet's data files (data.noun, data.verb,
// data.adj, data.adv): every synset with its part of speech, every word form once, and
// which words belong to which synsets.
class SynonymsBuilder
{
public:
    struct Synset
    {
        qint64 synsetId = 0;
        QString pos;
        QStringList lemmas;
    };

    static const QStringList &dataFileNames();

    // One line of a data file; false for the licence lines and anything malformed.
    // Offsets repeat across the files, so the part of speech leads the synset id:
    // (n 1, v 2, a and s 3, r 4) x 10^8 + offset.
    static bool parseLine(const QString &line, Synset *synset);
    // The word as the thesaurus is asked for it: without an adjective marker ("(a)",
    // "(p)", "(ip)"), blanks for underscores, lower case.
    static QString lemmaOf(const QString &word);

    // Reads the four files of the folder and writes a new database at outputPath, in one
    // transaction. The file is written beside the target and moved there only when
    // complete, so a failed run leaves no half-made thesaurus. False with a message.
    static bool build(const QString &wordnetFolder, const QString &outputPath, QString *error);
};
