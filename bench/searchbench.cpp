#include "searchbench.h"

#include "searchargs.h"
#include "sourcesearch.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTextStream>
#include <QTimer>

namespace {
// A word the generated text holds a few thousand times on the large profile.
const QString frequentWord = QStringLiteral("community");
} // namespace

SearchBench::SearchBench(const BenchProfile &profile, BenchReport *report, BZXFile *store)
    : m_profile(profile), m_report(report), m_store(store)
{
}

double SearchBench::timedSearch(const Search::SearchArgs &args, int *results)
{
    Search::SourceSearch search(m_store);
    QEventLoop loop;
    QObject::connect(&search, &Search::SourceSearch::searchResultsAvailable, &loop,
                     [results](const QVariantList &found) { *results = found.size(); }, Qt::DirectConnection);
    QObject::connect(&search, &Search::SourceSearch::searchFinished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    bool finished = true;
    QTimer::singleShot(60000, &loop, [&loop, &finished] {
        finished = false;
        loop.quit();
    });
    QElapsedTimer timer;
    timer.start();
    search.startSearch(args.term, args.sourceId, args.flags & Search::WholeWords,
                       args.flags & Search::AlternativeEndings, args.flags & Search::SearchCodedTextOnly,
                       args.synonyms, args.queryCriteria, args.isAndOperator);
    loop.exec();
    const double ms = BenchReport::milliseconds(timer);
    return finished ? ms : -1.0;
}

void SearchBench::measure(const QString &name, const Search::SearchArgs &args, double targetMs)
{
    int results = 0;
    const double ms = timedSearch(args, &results);
    if (ms < 0) {
        QTextStream(stderr) << m_profile.name << ": the search \"" << name << "\" never finished\n";
        m_ok = false;
        return;
    }
    m_report->measured(m_profile.name + QStringLiteral("_search_") + name, ms, QStringLiteral("ms"));
    if (targetMs > 0 && ms > targetMs)
        QTextStream(stderr) << m_profile.name << ": search " << name << " took " << ms << " ms for " << results
                            << " results (target under " << targetMs << " ms)\n";
}

bool SearchBench::run()
{
    Search::SearchArgs word;
    word.term = frequentWord;
    measure(QStringLiteral("one_word"), word, 1000);

    Search::SearchArgs wider = word;
    wider.flags = Search::AlternativeEndings;
    wider.synonyms = QStringList{QStringLiteral("group"), QStringLiteral("society"), QStringLiteral("neighbourhood")};
    measure(QStringLiteral("endings_and_synonyms"), wider, 2000);

    Search::SearchArgs coded = word;
    coded.flags = Search::SearchCodedTextOnly;
    coded.queryCriteria = {QVariantMap{{QStringLiteral("zelbi"), true},
                                       {QStringLiteral("value"), 1},
                                       {QStringLiteral("operator"), QStringLiteral("==")}}};
    measure(QStringLiteral("coded_one_zelbi"), coded, 0);
    return m_ok;
}
