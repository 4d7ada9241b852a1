#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace Search {

// What a search may be asked to do besides finding the term; combined as bits.
enum SearchFlag {
    WholeWords = 1,
    SearchCodedTextOnly = 2,
    AlternativeEndings = 4,
};

// One search request, as the search panel sends it.
struct SearchArgs
{
    QString term;
    // One source, or every source when 0 or less.
    int sourceId = 0;
    // SearchFlag bits.
    int flags = 0;
    // Further words searched for as literal text.
    QStringList synonyms;
    // The criterion maps of the search panel.
    QVariantList queryCriteria;
    // True: every criterion must hold; false: any one.
    bool isAndOperator = false;
};

} // namespace Search
