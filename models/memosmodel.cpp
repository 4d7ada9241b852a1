#include "memosmodel.h"

#include "recordrolenames.h"

const int MemosModel::TitleRole = Memo::lastField() + 1;

MemosModel::MemosModel(QQuickTextEdit *view, QObject *parent) : AnswerWindowModel(view, parent)
{
    connect(this, &MemosModel::dataFetched, this, &MemosModel::doReloadData);
    BZXFile *store = BZXFile::instance();
    connect(store, &BZXFile::memoSaved, this, &MemosModel::onMemoSaved);
    connect(store, &BZXFile::memoDeleted, this, &MemosModel::onMemoDeleted);
    if (view) {
        connect(view, &QQuickTextEdit::contentSizeChanged, this, &MemosModel::delayedUpdatePositions);
        connect(view, &QQuickTextEdit::readOnlyChanged, this, &MemosModel::updateReadOnly);
    }
    connect(store->operationManager(), &BatchOperationManager::editAnswerFinished, this,
            &MemosModel::maybeReloadData);
}

MemosModel::~MemosModel() = default;

QVariant MemosModel::data(const QModelIndex &index, int role) const
{
    // The title role exists for the delegates that share code with the highlights; a memo
    // has no title.
    return recordData(index, role);
}

QHash<int, QByteArray> MemosModel::roleNames() const
{
    static const QHash<int, QByteArray> names = recordRoleNamesWith<Memo>({{TitleRole, QByteArrayLiteral("title")}});
    return names;
}

void MemosModel::applyList(const QList<Memo> &list)
{
    IModelList::setList(list);
    updatePositions(true);
}

// Every memo is placed, also one reaching past the text; memos take no columns.
void MemosModel::layOut()
{
    const double lineHeight = m_view->property("lineHeight").toDouble();
    QList<Memo> list = records();
    for (Memo &memo : list) {
        memo.setY1(topOf(memo.start()));
        memo.setY2(bottomOf(memo.end(), lineHeight));
    }
}

QVector<int> MemosModel::positionRoles() const
{
    return {int(MemoField::Y1), int(MemoField::Y2)};
}

void MemosModel::emitDataFetched(const QList<Memo> &list, int sourceId, int questionId)
{
    emit dataFetched(list, sourceId, questionId);
}

void MemosModel::emitModelReady(int sourceId, int questionId, int sourceOffset, int sourceLength)
{
    emit modelReady(sourceId, questionId, sourceOffset, sourceLength);
}

void MemosModel::emitRemoved(const Memo &record, const QPair<int, int> &range)
{
    emit memoRemoved(record, range);
}

void MemosModel::reload()
{
    AnswerWindowModel::reload();
}

void MemosModel::delayedReload()
{
    AnswerWindowModel::delayedReload();
}

void MemosModel::delayedUpdatePositions()
{
    AnswerWindowModel::delayedUpdatePositions();
}

void MemosModel::updatePositions(bool notifyChanges)
{
    AnswerWindowModel::updatePositions(notifyChanges);
}

void MemosModel::updatePositions()
{
    AnswerWindowModel::updatePositions(true);
}

void MemosModel::doReloadData(const QList<Memo> &list, int sourceId, int questionId)
{
    AnswerWindowModel::doReloadData(list, sourceId, questionId);
}

void MemosModel::onMemoSaved(const Memo &memo)
{
    if (!m_readOnly || !mayEmit() || memo.sourceId() != m_sourceId || memo.questionId() != m_questionId)
        return;
    // Only what precedes the memo can overlap it before the reload places it.
    const QPair<int, int> range = affectedRange(rowCount(), memo);
    fetchWindowNow();
    updatePositions(true);
    emit memoAdded(memo, range);
}

void MemosModel::onMemoDeleted(const Memo &memo)
{
    Q_UNUSED(memo)
    if (!m_readOnly)
        return;
    fetchWindowNow();
    updatePositions(true);
}

void MemosModel::updateReadOnly(bool ro)
{
    AnswerWindowModel::updateReadOnly(ro);
}

void MemosModel::maybeReloadData(int sourceId, int questionId)
{
    AnswerWindowModel::maybeReloadData(sourceId, questionId);
}
