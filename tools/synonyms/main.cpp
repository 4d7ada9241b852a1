/*
 * Command-line entry that builds synonyms.db from a WordNet folder: exit 2 on wrong arguments, 1
 * with the builder's message on failure, 0 on success.
 */
#include "synonymsbuilder.h"

#include <QCoreApplication>
#include <QTextStream>

// velkaro_synonyms <WordNet data folder> <output synonyms.db>
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() != 3) {
        err << "usage: " << args.value(0) << " <WordNet data folder> <output synonyms.db>\n";
        return 2;
    }
    QString error;
    if (!SynonymsBuilder::build(args.at(1), args.at(2), &error)) {
        err << "synonyms.db not built: " << error << "\n";
        return 1;
    }
    return 0;
}
