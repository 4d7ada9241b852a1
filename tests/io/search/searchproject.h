#pragma once

#include "queryproject.h"
#include "searchargs.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantList>

// A highlight: a span of one answer coded with one zelbi.
struct Coding
{
    int zelbiId = 0;
    int start = 0;
    int length = 0;
    int sourceId = 1;
    int questionId = 1;
};
using Codings = QList<Coding>;
Q_DECLARE_METATYPE(Codings)

// A real project file for the search tests: sources 1 to 3 (authors "ann", "bob",
// "ann"), questions 1 and 2, zelbis 1 and 2, filled by the test's SQL, then opened as
// the store's project with its models loaded.
class SearchProject
{
public:
    // Answers as (source, question, stored text).
    bool open(const QList<QStringList> &answers, const Codings &highlights = {}, const QString &moreSql = QString());

    // The answer text as the text view stores it.
    static QString stored(const QString &text);
    // Each result as "s<source>q<question>@<text position of its offset> <text>" (the
    // position counted after the body prefix when the answer has one), its hits
    // marked with [ ]; " (not the stored text)" is added when the excerpt, marks taken
    // off, is not the stored answer's text at its offset.
    static QStringList describe(const QVariantList &results);

private:
    QueryProject m_project;
};

// The signals of one search, in order, and its results.
struct SearchOutcome
{
    QStringList signalOrder;
    QVariantList results;
};

// Runs the search on the calling thread.
SearchOutcome runSearch(const Search::SearchArgs &args);
