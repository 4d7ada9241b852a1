#pragma once

#include "batchoperationmanager.h"
#include "bzxfile.h"
#include "delayedsignaltrigger.h"
#include "imodellist.h"
#include "recordreadmutex.h"

#include <QDebug>
#include <QMutexLocker>
#include <QPair>
#include <QPointer>
#include <QtQuick/private/qquicktextedit_p.h>
#include <QRecursiveMutex>
#include <QThreadPool>
#include <QTimer>
#include <QtQuick/private/qquickitem_p.h>

#include <algorithm>

// What a source text view shows of the highlights or memos (T) of one answer: those of
// one (source, question) pair inside a window of its text, with positions made relative
// to the window and laid out against the view. Shared by the per-view models; the
// concrete model adds its signals and slots and the record-specific steps.
//
// Everything here runs on the GUI thread, which owns the view, except the windowed load,
// which runs on the global pool and hands its list back only while the project and the
// window it was made for are still the ones shown. A load or reload for a pair is held
// back while a batch of that pair runs; the batch's end reloads.
template <class T, class F>
class AnswerWindowModel : public IModelList<T, int, F>
{
    using Base = IModelList<T, int, F>;

public:
    AnswerWindowModel(QQuickTextEdit *view, QObject *parent)
        : Base(parent),
          m_view(view),
          m_reloadTrigger(new DelayedSignalTrigger(0, nullptr)),
          // Without a view nothing is shown, so there is nothing to load either.
          m_readOnly(view && view->isReadOnly())
    {
        QObject::connect(m_reloadTrigger, &QTimer::timeout, this, [this] { reload(); });
    }

    ~AnswerWindowModel() override
    {
        delete m_reloadTrigger;
        QObject::disconnect(m_timerConnection);
        QObject::disconnect(this, nullptr, nullptr, nullptr);
        // A load still running reports back into this model.
        this->waitForTrackedTasks();
    }

    int sourceId() const { return m_sourceId; }
    int questionId() const { return m_questionId; }
    int sourceOffset() const { return m_sourceOffset; }
    int sourceLength() const { return m_sourceLength; }
    bool isReadOnly() const { return m_readOnly; }
    QQuickTextEdit *view() const { return m_view; }

    // Called by the view whenever what it shows changes.
    void load(int sourceId, int questionId, int sourceOffset, int sourceLength)
    {
        m_sourceId = sourceId;
        m_questionId = questionId;
        m_sourceOffset = sourceOffset;
        m_sourceLength = sourceLength;
        if (m_readOnly)
            startFetch();
    }

    void reload()
    {
        if (!m_readOnly || !mayEmit())
            return;
        qDebug() << reloadLogText() << m_sourceId << m_questionId;
        if (m_sourceId <= 0 || m_questionId <= 0)
            clear();
        else
            startFetch();
    }

    void delayedReload() { m_reloadTrigger->restart(); }

    void maybeReloadData(int sourceId, int questionId)
    {
        if (sourceId == m_sourceId && questionId == m_questionId && mayEmit())
            reload();
    }

    void updateReadOnly(bool readOnly) { m_readOnly = readOnly; }

    // Removes the row only; the project file is not touched.
    bool removeModel(int key)
    {
        const int row = this->indexOfKey(key);
        if (row < 0)
            return false;
        const T record = this->at(row);
        this->beginRemoveRows(QModelIndex(), row, row);
        {
            QMutexLocker locker(&this->m_mutex);
            this->m_list.removeAt(row);
        }
        this->endRemoveRows();
        onModelRemoved(row, record);
        this->onModelsChanged();
        return true;
    }

    void clear()
    {
        this->beginResetModel();
        {
            QMutexLocker locker(&this->m_mutex);
            this->m_list.clear();
        }
        this->endResetModel();
    }

    void onModelDeleted(int row, const T &record) override { onModelRemoved(row, record); }

    void onModelRemoved(int row, const T &record) override
    {
        if (!m_readOnly || !mayEmit())
            return;
        qDebug() << "onModelRemoved";
        const QPair<int, int> range = affectedRange(row, record);
        updatePositions(true);
        emitRemoved(record, range);
    }

    // The text a change at the row touches: the record's span widened by the unbroken runs
    // of overlapping neighbours after and before it, which the view must repaint.
    QPair<int, int> affectedRange(int row, const T &record) const
    {
        const QList<T> list = this->records();
        QPair<int, int> range(record.start(), record.end());
        for (int r = qMax(row, 0); r < list.size(); ++r) {
            if (!record.mergeOverlapRange(&range, list.at(r)))
                break;
        }
        for (int r = qMin(row, list.size()) - 1; r >= 0; --r) {
            if (!record.mergeOverlapRange(&range, list.at(r)))
                break;
        }
        return range;
    }

    void updatePositions(bool notifyChanges)
    {
        if (!viewIsComplete() || !mayEmit())
            return;
        layOut();
        if (notifyChanges)
            this->emitDataChangedForAllRows(positionRoles());
    }

    // Collapses the position updates of every model of this kind into one pass, 50 ms
    // after the last content-size change of any of their views.
    void delayedUpdatePositions()
    {
        static QTimer *timer = nullptr;
        if (!timer) {
            timer = new QTimer;
            timer->setSingleShot(true);
            timer->setInterval(50);
        }
        timer->stop();
        if (!m_timerConnection)
            m_timerConnection = QObject::connect(timer, &QTimer::timeout, this, [this] { updatePositions(true); });
        timer->start();
    }

    // Applies a window's list, which the load of the pair produced.
    void doReloadData(const QList<T> &list, int sourceId, int questionId)
    {
        static bool reloading = false;
        if (reloading || sourceId != m_sourceId || questionId != m_questionId)
            return;
        reloading = true;
        if (!m_view) {
            clear();
        } else {
            applyList(list);
        }
        reloading = false;
        emitModelReady(m_sourceId, m_questionId, m_sourceOffset, m_sourceLength);
    }

    // Reads the window on the calling thread and hands the list on at once.
    void fetchWindowNow()
    {
        bool loaded = false;
        const QList<T> list = fetchWindow(m_sourceId, m_questionId, m_sourceOffset, m_sourceLength, &loaded);
        if (loaded)
            emitDataFetched(list, m_sourceId, m_questionId);
    }

protected:
    void setSourceIdValue(int value)
    {
        if (value == m_sourceId)
            return;
        m_sourceId = value;
        emitSourceIdChanged();
        m_reloadTrigger->restart();
    }

    void setQuestionIdValue(int value)
    {
        if (value == m_questionId)
            return;
        m_questionId = value;
        emitQuestionIdChanged();
        m_reloadTrigger->restart();
    }

    bool mayEmit() const { return BZXFile::instance()->operationManager()->mayEmitFor(m_sourceId, m_questionId); }

    bool viewIsComplete() const { return m_view && QQuickItemPrivate::get(m_view)->componentComplete; }

    // The top of the view's rectangle for a text position, and the bottom of a span ending
    // there (the rectangle's top plus the height added below the last line).
    int topOf(int position) const { return int(m_view->positionToRectangle(position).y()); }
    int bottomOf(int position, double lineHeight) const
    {
        return int(m_view->positionToRectangle(position).y() + lineHeight);
    }

    // Replaces the rows with the list, laid out.
    virtual void applyList(const QList<T> &list) = 0;
    // Writes the transient layout fields of the current rows.
    virtual void layOut() = 0;
    virtual QVector<int> positionRoles() const = 0;
    virtual const char *reloadLogText() const = 0;
    virtual void emitDataFetched(const QList<T> &list, int sourceId, int questionId) = 0;
    virtual void emitModelReady(int sourceId, int questionId, int sourceOffset, int sourceLength) = 0;
    virtual void emitRemoved(const T &record, const QPair<int, int> &range) = 0;
    virtual void emitSourceIdChanged() = 0;
    virtual void emitQuestionIdChanged() = 0;

    QPointer<QQuickTextEdit> m_view;
    DelayedSignalTrigger *m_reloadTrigger;
    int m_questionId = -1;
    int m_sourceId = -1;
    int m_sourceOffset = 0;
    int m_sourceLength = -1;
    bool m_readOnly;

private:
    // Works only on the values it is given, so it may run on a pool thread.
    static QList<T> fetchWindow(int sourceId, int questionId, int offset, int length, bool *loaded)
    {
        *loaded = false;
        if (!BZXFile::instance()->operationManager()->mayEmitFor(sourceId, questionId))
            return {};
        QList<T> list;
        {
            QMutexLocker locker(recordReadMutex());
            list = T::findBySourceAndQuestionWithOffset(sourceId, questionId, offset, length);
        }
        std::stable_sort(list.begin(), list.end(), [](const T &a, const T &b) { return a < b; });
        *loaded = true;
        return list;
    }

    // The list comes back only while the project and the window it was read for are still
    // shown: a reply that arrives after the view moved on, or after the project changed,
    // is dropped.
    void startFetch()
    {
        const int sourceId = m_sourceId;
        const int questionId = m_questionId;
        const int offset = m_sourceOffset;
        const int length = m_sourceLength;
        const quint64 generation = this->currentGeneration();
        this->startTracked(QThreadPool::globalInstance(), [=] {
            bool loaded = false;
            const QList<T> list = fetchWindow(sourceId, questionId, offset, length, &loaded);
            if (!loaded)
                return;
            this->deliverIfCurrent(generation, [=] {
                if (sourceId == m_sourceId && questionId == m_questionId && offset == m_sourceOffset
                    && length == m_sourceLength)
                    emitDataFetched(list, sourceId, questionId);
            });
        });
    }

    QMetaObject::Connection m_timerConnection;
};
