#pragma once

#include "highlight.h"
#include "memo.h"
#include "undomanager.h"

#include <QList>
#include <QMetaType>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>

#include <memory>

class BZXFile;
class QThreadPool;

// A span [start, end) coded with one zelbi, as the highlight tests write and expect them.
struct CodedSpan {
    int zelbiId = 0;
    int start = 0;
    int end = 0;

    bool operator==(const CodedSpan &other) const
    {
        return zelbiId == other.zelbiId && start == other.start && end == other.end;
    }
};
using CodedSpans = QList<CodedSpan>;
Q_DECLARE_METATYPE(CodedSpan)
Q_DECLARE_METATYPE(CodedSpans)

char *toString(const CodedSpan &span);

// The row sets that open text views keep of the highlights and memos of an answer,
// followed from the store's signals as the views follow them.
class SpanViewTracker : public QObject
{
    Q_OBJECT

public:
    explicit SpanViewTracker(BZXFile *store);
    void reset(const QSet<int> &highlightIds, const QSet<int> &memoIds);
    QSet<int> highlightIds() const;
    QSet<int> memoIds() const;

private:
    mutable QMutex m_mutex;
    QSet<int> m_highlightIds;
    QSet<int> m_memoIds;
};

// The undo manager with its worker pool reachable, so a test can keep the worker busy.
class ReachableUndoManager : public UndoManager
{
public:
    using UndoManager::UndoManager;
    using UndoManager::workerPool;
};

// A schema'd project file opened as the store's project, with the shared models built,
// zelbis 1 to 3, source 1 and the answer of source 1 to question 1; the id counters are
// seeded from it. Everything is written through the store's own connection of the test
// thread, as the program writes it.
class SpanProjectFixture
{
public:
    static constexpr int sourceId = 1;
    static constexpr int questionId = 1;

    SpanProjectFixture();
    ~SpanProjectFixture();
    bool isReady() const { return m_ready; }
    ReachableUndoManager *manager() const { return m_manager.get(); }

    // Seeds the id counters from the file again, after a test wrote rows of its own.
    void reseedIds();

    static Highlight highlight(const CodedSpan &span, int highlightId = 0, const QString &author = QString());
    static Memo memo(int start, int length, const QString &content, int memoId = 0);
    // Written as the program writes (the record save rule), without signals.
    static bool store(Highlight highlight);
    static bool store(Memo memo);

    // Every highlight row, ordered by zelbi, then start.
    static CodedSpans storedSpans();
    static QList<int> storedHighlightIds();
    // The rows of a table but for their save times, ordered by key, to compare a file
    // before and after.
    static QList<QVariantList> tableRows(const QString &table);
    static bool exec(const QString &sql);
    // The first column of the first row of a counting query; -1 when it fails.
    static int count(const QString &sql);
    // A source id no case has used yet: the shared models outlive each case's project.
    static int unusedSourceId();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ReachableUndoManager> m_manager;
    bool m_ready = false;
};
