/*
 * Lays out a text view's highlights as bars with pixel positions and columns, and keeps the rows
 * current. A read-only model follows the store's saves, deletes and zelbi colour changes row by
 * row and reloads after batch operations. An editable model takes its lists from setHighlights
 * instead. Every list goes through applyList, which lays out a copy before storing it.
 */
#include "highlightsmodel.h"

#include "recordrolenames.h"
#include "zelbimodel.h"

const int HighlightsModel::TitleRole = Highlight::lastField() + 1;

HighlightsModel::HighlightsModel(QQuickTextEdit *view, QObject *parent) : AnswerWindowModel(view, parent)
{
    // Fetched lists come back through doReloadData, the same path setHighlights takes.
    connect(this, &HighlightsModel::dataFetched, this, &HighlightsModel::doReloadData);
    BZXFile *store = BZXFile::instance();
    connect(store, &BZXFile::highlightSaved, this, &HighlightsModel::onHighlightSaved);
    connect(store, &BZXFile::highlightDeleted, this, &HighlightsModel::onHighlightDeleted);
    if (auto *zelbis = qobject_cast<ZelbiModel *>(store->getZelbiModel()))
        connect(zelbis, &ZelbiModel::zelbiColorChanged, this, &HighlightsModel::zelbiColorChanged);
    if (view) {
        connect(view, &QQuickTextEdit::contentSizeChanged, this, &HighlightsModel::delayedUpdatePositions);
        connect(view, &QQuickTextEdit::readOnlyChanged, this, &HighlightsModel::updateReadOnly);
    }
    BatchOperationManager *batches = store->operationManager();
    connect(batches, &BatchOperationManager::editAnswerFinished, this, &HighlightsModel::maybeReloadData);
    connect(batches, &BatchOperationManager::highlightsBatchUpdateFinished, this, &HighlightsModel::maybeReloadData);
    connect(batches, &BatchOperationManager::batchUpdateZelbisFinished, this, &HighlightsModel::delayedReload);
}

HighlightsModel::~HighlightsModel() = default;

QVariant HighlightsModel::data(const QModelIndex &index, int role) const
{
    if (role != TitleRole)
        return recordData(index, role);
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    return BZXFile::instance()->zelbi(recordAt(index).zelbiId()).title();
}

QHash<int, QByteArray> HighlightsModel::roleNames() const
{
    static const QHash<int, QByteArray> names = recordRoleNamesWith<Highlight>({{TitleRole, QByteArrayLiteral("title")}});
    return names;
}

void HighlightsModel::setLineHeight(double value)
{
    if (qFuzzyCompare(value, m_lineHeight))
        return;
    m_lineHeight = value;
    // A new line height moves every bar, so positions are redone and announced before the property
    // change.
    updatePositions(true);
    qDebug() << "emit lineHeightChanged();";
    emit lineHeightChanged();
}

void HighlightsModel::setHighlights(const QList<Highlight> &list, int sourceId, int questionId)
{
    // A read-only model loads and follows the store itself, so a list handed in is ignored.
    if (m_readOnly)
        return;
    if (sourceId != m_sourceId)
        qDebug() << "dreload";
    setSourceIdValue(sourceId);
    if (questionId != m_questionId)
        qDebug() << "dreload";
    setQuestionIdValue(questionId);
    const QList<Highlight> copy = list;
    doReloadData(copy, sourceId, questionId);
}

int HighlightsModel::assignColumns(QList<Highlight> &list, int count)
{
    QList<int> lastBottoms;
    // Order decides the result: with bars 0–20, 10–30 and 25–40, the first takes column 0, the
    // second overlaps it and opens column 1, and the third starts at or below 20 and reuses column
    // 0, giving 2.
    for (int i = 0; i < count && i < list.size(); ++i) {
        Highlight &highlight = list[i];
        int column = 0;
        while (column < lastBottoms.size() && highlight.y1() < lastBottoms.at(column))
            ++column;
        if (column == lastBottoms.size())
            lastBottoms.append(highlight.y2());
        else
            lastBottoms[column] = highlight.y2();
        highlight.setColumn(column);
    }
    return qMax(1, lastBottoms.size());
}

int HighlightsModel::layoutColumns(QList<Highlight> &list) const
{
    const int textLength = m_view->length();
    int count = 0;
    for (; count < list.size(); ++count) {
        Highlight &highlight = list[count];
        // Offsets past the view's text cannot be measured yet, so the loop stops here and only the
        // bars before this one are counted for columns.
        if (highlight.end() > textLength)
            break;
        highlight.setY1(topOf(highlight.start()));
        highlight.setY2(bottomOf(highlight.end(), m_lineHeight));
    }
    return assignColumns(list, count);
}

void HighlightsModel::setColumns(int columns)
{
    if (columns == m_columns)
        return;
    m_columns = columns;
    qDebug() << "emit columnsChanged();";
    emit columnsChanged();
}

void HighlightsModel::applyList(const QList<Highlight> &list)
{
    // The copies share their blocks with the list's records, so the layout goes with them.
    QList<Highlight> laidOut = list;
    const int columns = layoutColumns(laidOut);
    IModelList::setList(laidOut);
    setColumns(columns);
}

void HighlightsModel::layOut()
{
    qDebug() << "updating positions";
    QList<Highlight> list = records();
    // Only the column count is announced here; the positions written into the copy reach the rows
    // through the shared blocks, not through setList.
    setColumns(layoutColumns(list));
}

QVector<int> HighlightsModel::positionRoles() const
{
    // Exactly the fields that layoutColumns and assignColumns write.
    return {int(HighlightField::Y1), int(HighlightField::Y2), int(HighlightField::Column)};
}

void HighlightsModel::emitDataFetched(const QList<Highlight> &list, int sourceId, int questionId)
{
    emit dataFetched(list, sourceId, questionId);
}

void HighlightsModel::emitModelReady(int sourceId, int questionId, int sourceOffset, int sourceLength)
{
    emit modelReady(sourceId, questionId, sourceOffset, sourceLength);
}

void HighlightsModel::emitRemoved(const Highlight &record, const QPair<int, int> &range)
{
    emit highlightRemoved(record, range);
}

void HighlightsModel::reload()
{
    AnswerWindowModel::reload();
}

void HighlightsModel::delayedReload()
{
    qDebug() << "dreload";
    AnswerWindowModel::delayedReload();
}

void HighlightsModel::delayedUpdatePositions()
{
    qDebug() << "delayed update position";
    AnswerWindowModel::delayedUpdatePositions();
}

void HighlightsModel::updatePositions(bool notifyChanges)
{
    AnswerWindowModel::updatePositions(notifyChanges);
}

void HighlightsModel::updatePositions()
{
    AnswerWindowModel::updatePositions(true);
}

void HighlightsModel::doReloadData(const QList<Highlight> &list, int sourceId, int questionId)
{
    AnswerWindowModel::doReloadData(list, sourceId, questionId);
}

void HighlightsModel::onHighlightSaved(const Highlight &highlight)
{
    // Only a read-only model follows the store, and only for its own source and question.
    if (!m_readOnly || !mayEmit() || highlight.sourceId() != m_sourceId || highlight.questionId() != m_questionId)
        return;
    qDebug() << "onHighlightSaved";
    const Highlight windowed(highlight, m_sourceOffset, m_sourceLength);
    // A highlight left invalid by cutting it to the window's offset and length is not shown.
    if (!windowed.isValid())
        return;
    // A highlight saved again (changed span or zelbi) replaces its row instead of
    // standing beside its old self.
    removeModel(windowed.id());

    const QList<Highlight> list = records();
    int place = list.size();
    // Walks back past larger records only, so equal records stay before the newcomer: with A, B, D
    // and a new C between B and D, place ends at 2.
    while (place > 0 && windowed < list.at(place - 1))
        --place;
    // Taken before the row is added, from the place the row will hold.
    const QPair<int, int> range = affectedRange(place, windowed);

    const int last = list.size();
    // The row is appended and then moved only when its place is not the end, with the lock held
    // just while the list is written.
    beginInsertRows(QModelIndex(), last, last);
    {
        QMutexLocker locker(&m_mutex);
        m_list.append(windowed);
    }
    endInsertRows();
    if (place != last) {
        beginMoveRows(QModelIndex(), last, last, QModelIndex(), place);
        {
            QMutexLocker locker(&m_mutex);
            m_list.move(last, place);
        }
        endMoveRows();
    }
    // The new bar can shift other bars into different columns, so the layout is redone for all
    // rows.
    updatePositions(true);
    emit highlightAdded(windowed, range);
}

void HighlightsModel::onHighlightDeleted(const Highlight &highlight)
{
    if (m_readOnly && highlight.isValid())
        removeModel(highlight.id());
}

void HighlightsModel::updateReadOnly(bool ro)
{
    AnswerWindowModel::updateReadOnly(ro);
}

void HighlightsModel::maybeReloadData(int sourceId, int questionId)
{
    AnswerWindowModel::maybeReloadData(sourceId, questionId);
}

void HighlightsModel::zelbiColorChanged(const Zelbi &zelbi)
{
    bool changed = false;
    // The count is read before locking, so each row is checked against the list's size again under
    // the lock.
    for (int row = rowCount() - 1; row >= 0; --row) {
        {
            QMutexLocker locker(&m_mutex);
            if (row >= m_list.size() || m_list.at(row).zelbiId() != zelbi.zelbiId())
                continue;
            m_list[row].setColor(zelbi.color());
        }
        changed = true;
        // Announced after the lock is released, one row at a time; colorsChanged follows once if
        // any row changed.
        emit dataChanged(index(row, 0), index(row, 0), {int(HighlightField::Color)});
    }
    if (changed)
        emit colorsChanged();
}
