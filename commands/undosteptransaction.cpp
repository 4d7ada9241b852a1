#include "undosteptransaction.h"

#include "debugquery.h"
#include "deferredsignals.h"
#include "recordconnection.h"
#include "sqlsavepoint.h"

#include <QSqlQuery>

namespace {
// Each thread runs its own steps; the innermost open one collects the failures.
thread_local UndoStepTransaction *currentStep = nullptr;
} // namespace

UndoStepTransaction::UndoStepTransaction()
    : m_db(RecordConnection::resolve(QSqlDatabase()))
    , m_outer(currentStep)
{
    if (m_db.isValid() && m_db.isOpen())
        m_savepoint = std::make_unique<SqlSavepoint>(m_db);
    m_opened = m_savepoint && m_savepoint->isActive();
    currentStep = this;
    // The store's announcements wait for the commit even when the step could not open:
    // rollback() then drops them along with the step, and nothing is announced of it.
    DeferredSignals::beginStep();
}

UndoStepTransaction::~UndoStepTransaction()
{
    if (!m_finished)
        rollback();
    currentStep = m_outer;
}

bool UndoStepTransaction::commit()
{
    if (m_finished || hasFailed())
        return false;
    if (m_savepoint->release()) {
        m_finished = true;
        // Emitted only now, so receivers that read the file on their own connection find
        // the step's rows; within an enclosing step they wait for its commit instead.
        DeferredSignals::commitStep();
        return true;
    }
    // Releasing the outermost savepoint is the commit. When that fails (another connection
    // holds a lock past the busy timeout) SQLite keeps the transaction open: the caller's
    // compensating writes still land inside it, and rollback() then ends it.
    m_failed = true;
    m_commitFailed = true;
    return false;
}

void UndoStepTransaction::rollback()
{
    if (m_finished)
        return;
    m_finished = true;
    // The announcements of the writes and of the caller's compensating undo are dropped
    // together: the shared models were patched directly and are back as before, and the
    // views that follow the announcements never heard of the change.
    DeferredSignals::discardStep();
    if (m_commitFailed) {
        QSqlQuery query(m_db);
        query.exec(QStringLiteral("ROLLBACK"));
        debugQuery(query, QString::fromUtf8(Q_FUNC_INFO), __LINE__);
    } else if (m_savepoint) {
        m_savepoint->rollback();
    }
}

void UndoStepTransaction::noteFailure()
{
    if (currentStep)
        currentStep->m_failed = true;
}
