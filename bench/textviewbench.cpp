#include "textviewbench.h"

#include "answermarkuploader.h"
#include "documentchangetracker.h"
#include "documentchangetrackerprivate.h"
#include "highlightadjustment.h"
#include "questionanswer.h"
#include "sourcehighlighter.h"
#include "velkarotextedit.h"

#include <QElapsedTimer>
#include <QQmlParserStatus>
#include <QRandomGenerator>
#include <QTextDocument>
#include <QTextStream>

#include <functional>

namespace {

constexpr quint32 editSeed = 11;
constexpr int trackedHighlights = 1000;

double timedMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return BenchReport::milliseconds(timer);
}

double median(const QList<double> &samples)
{
    return BenchReport::percentile(samples, 0.5);
}

} // namespace

TextViewBench::TextViewBench(const BenchProfile &profile, BenchReport *report)
    : m_profile(profile)
    , m_report(report)
{
}

int TextViewBench::samples() const
{
    return m_profile.openRuns > 1 ? 5 : 1;
}

void TextViewBench::noteTarget(const QString &name, double value, double limit, const QString &what) const
{
    if (value > limit)
        QTextStream(stderr) << m_profile.name << ": " << name << " is " << value << " (target " << what << ")\n";
}

bool TextViewBench::run()
{
    QuestionAnswer longest;
    for (const QuestionAnswer &answer : QuestionAnswer::findAll()) {
        if (answer.answerLength() > longest.answerLength())
            longest = answer;
    }
    if (longest.answerLength() == 0) {
        QTextStream(stderr) << "no answer to measure the text view on\n";
        return false;
    }
    m_report->measured(m_profile.name + QStringLiteral("_longest_answer"), longest.answerLength(),
                       QStringLiteral("characters"));
    measureMarkupLoad(longest.answer());
    measurePainting(longest.sourceId(), longest.questionId(), longest.answer());
    measureTrackedEdit(AnswerMarkupLoader::shownText(longest.answer()).length());
    return true;
}

void TextViewBench::measureMarkupLoad(const QString &markup)
{
    QList<double> loads;
    QList<double> references;
    for (int i = 0; i < samples(); ++i) {
        QTextDocument loaded;
        loads.append(timedMs([&] { AnswerMarkupLoader::load(&loaded, markup); }));
        QTextDocument reference;
        references.append(timedMs([&] { reference.setHtml(markup); }));
    }
    const QString name = m_profile.name + QStringLiteral("_answer_markup_load");
    const double ratio = median(loads) / qMax(median(references), 1e-6);
    m_report->measured(name, median(loads), QStringLiteral("ms"), median(references));
    noteTarget(name + QStringLiteral(" against the HTML reader"), ratio, 2.0, QStringLiteral("at most 2 times"));
}

void TextViewBench::measurePainting(int sourceId, int questionId, const QString &markup)
{
    VelkaroTextEdit view;
    auto *status = static_cast<QQmlParserStatus *>(&view);
    status->classBegin();
    status->componentComplete();
    view.setWidth(800);
    view.setAnswer(questionId, sourceId, markup, 0, 0);
    QList<Highlight> highlights = Highlight::findBySourceAndQuestion(sourceId, questionId);
    HighlightAdjustment::sort(highlights);
    SourceHighlighter *highlighter = view.highlighter();
    highlighter->setModel(highlights);

    // Enabling paints the whole text for the first time.
    const double firstPaint = timedMs([&] { highlighter->setEnabled(true); });
    const QString prefix = m_profile.name + QStringLiteral("_highlights_");
    m_report->measured(prefix + QStringLiteral("first_paint"), firstPaint, QStringLiteral("ms"));
    noteTarget(prefix + QStringLiteral("first_paint"), firstPaint, 200.0, QStringLiteral("under 200 ms"));
    if (highlights.isEmpty())
        return;

    QList<double> fullPaints;
    QList<double> addedPaints;
    QRandomGenerator random(editSeed);
    for (int i = 0; i < samples(); ++i) {
        fullPaints.append(timedMs([&] { highlighter->rehighlight(); }));
        const Highlight highlight = highlights.at(int(random.bounded(quint32(highlights.size()))));
        const QPair<int, int> range(highlight.start(), highlight.end());
        highlighter->highlightRemoved(highlight, range);
        addedPaints.append(timedMs([&] { highlighter->highlightAdded(highlight, range); }));
    }
    const double ratio = median(addedPaints) / qMax(median(fullPaints), 1e-6);
    m_report->measured(prefix + QStringLiteral("added_one"), median(addedPaints), QStringLiteral("ms"),
                       median(fullPaints));
    noteTarget(prefix + QStringLiteral("added_one against a full paint"), ratio, 0.1,
               QStringLiteral("at most a tenth"));
}

void TextViewBench::measureTrackedEdit(int textLength)
{
    // A thousand highlights spread over the text, as the tracker holds them after loading.
    QList<Highlight> highlights;
    const int step = qMax(1, textLength / trackedHighlights);
    for (int i = 0; i < trackedHighlights; ++i) {
        Highlight highlight;
        highlight.setHighlightId(i + 1);
        highlight.setZelbiId(1 + i % 7);
        highlight.setSourceId(1);
        highlight.setQuestionId(1);
        highlight.setStart(i * step);
        highlight.setLength(qMax(1, step * 3 / 2));
        highlights.append(Highlight(highlight));
    }
    HighlightAdjustment::sort(highlights);

    QRandomGenerator random(editSeed);
    QList<double> edits;
    const int editCount = m_profile.latencySpans;
    for (int i = 0; i < editCount; ++i) {
        ProcessChangeArgumentContainer change;
        change.position = int(random.bounded(quint32(qMax(1, textLength))));
        change.added = 1;
        change.undoSteps = i + 1;
        change.revision = i + 1;
        DocumentChangeRecord record;
        edits.append(timedMs([&] { record = DocumentChangeTracker::recordFor(change, highlights, false); }));
        highlights = record.highlights;
    }
    m_report->percentiles(m_profile.name + QStringLiteral("_tracked_edit_1000_highlights"), edits,
                          QStringLiteral("ms"));
    noteTarget(m_profile.name + QStringLiteral("_tracked_edit_1000_highlights median"), median(edits), 5.0,
               QStringLiteral("under 5 ms"));
}
