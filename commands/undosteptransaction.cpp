#include "undosteptransaction.h"

#include "debugquery.h"
#include "deferredsignals.h"
#include "projectconnections.h"
#include "recordconnection.h"
#include "sqlsavepoint.h"
#include "statementfailures.h"
#include "writeturn.h"

#include <QSqlQuery>

namespace {
// Each thread runs its own steps; the innermost open one collects the failures.
thread_local UndoStepTransaction *currentStep = nullptr;
thread_local UndoStepTransaction::EntryScope *currentEntry = nullptr;

bool run(QSqlDatabase db, const QString &statement)
{
    QSqlQuery query(db);
    const bool ok = query.exec(statement);
    debugQuery(query, QString::fromUtf8(Q_FUNC_INFO), __LINE__);
    return ok;
}
} // namespace

UndoStepTransaction::EntryScope::EntryScope()
    : m_outer(currentEntry)
    , m_mark(m_outer ? m_outer->m_mark : StatementFailures::count())
{
    currentEntry = this;
}

UndoStepTransaction::EntryScope::~EntryScope()
{
    currentEntry = m_outer;
}

bool UndoStepTransaction::EntryScope::statementsFailed(int *code)
{
    if (!currentEntry || StatementFailures::count() == currentEntry->m_mark)
        return false;
    if (code)
        *code = StatementFailures::firstCodeAfter(currentEntry->m_mark);
    return true;
}

UndoStepTransaction::UndoStepTransaction()
    : m_db(RecordConnection::resolve(QSqlDatabase()))
    , m_outer(currentStep)
    , m_failureMark(currentEntry ? currentEntry->m_mark : StatementFailures::count())
{
    if (m_db.isValid() && m_db.isOpen()) {
        // Immediate: the write lock is taken now, so the step either has the file to itself
        // or fails here, waiting once rather than at each of its writes.
        if (!ProjectConnections::inTransaction(m_db)) {
            m_turn = std::make_unique<WriteTurn>(m_db);
            m_ownsTransaction = run(m_db, QStringLiteral("BEGIN IMMEDIATE"));
        }
        if (m_ownsTransaction || ProjectConnections::inTransaction(m_db))
            m_savepoint = std::make_unique<SqlSavepoint>(m_db);
    }
    m_opened = m_savepoint && m_savepoint->isActive();
    if (!m_opened && m_ownsTransaction) {
        run(m_db, QStringLiteral("ROLLBACK"));
        m_ownsTransaction = false;
    }
    if (!m_opened)
        giveBackTurn();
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

bool UndoStepTransaction::hasFailed() const
{
    return m_failed || !isOpen() || StatementFailures::count() != m_failureMark;
}

int UndoStepTransaction::failureCode() const
{
    return StatementFailures::firstCodeAfter(m_failureMark);
}

bool UndoStepTransaction::commit()
{
    if (m_finished)
        return false;
    if (hasFailed()) {
        keepOpenForUndo();
        return false;
    }
    if (m_savepoint->release() && (!m_ownsTransaction || run(m_db, QStringLiteral("COMMIT")))) {
        m_finished = true;
        giveBackTurn();
        // Emitted only now, so receivers that read the file on their own connection find
        // the step's rows; within an enclosing step they wait for its commit instead.
        DeferredSignals::commitStep();
        return true;
    }
    // When the commit fails (another connection holds a lock past the busy timeout, the
    // disk is full) SQLite keeps the transaction open: the caller's compensating writes
    // still land inside it, and rollback() then ends it.
    m_failed = true;
    m_commitFailed = true;
    keepOpenForUndo();
    return false;
}

void UndoStepTransaction::keepOpenForUndo()
{
    // After some failures (the disk full, an I/O error) SQLite has already rolled the
    // transaction back itself. The step's further writes and the caller's compensating
    // ones, made to put the shared models back, must then not land in the file on their
    // own: they go into a transaction that rollback() ends.
    if (!m_finished && m_ownsTransaction && m_db.isOpen() && !ProjectConnections::inTransaction(m_db))
        m_reopened = run(m_db, QStringLiteral("BEGIN"));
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
    if (m_reopened || (m_commitFailed && m_ownsTransaction)) {
        if (ProjectConnections::inTransaction(m_db))
            run(m_db, QStringLiteral("ROLLBACK"));
    } else if (m_savepoint) {
        m_savepoint->rollback();
        if (m_ownsTransaction)
            run(m_db, QStringLiteral("ROLLBACK"));
    }
    giveBackTurn();
}

void UndoStepTransaction::giveBackTurn()
{
    if (m_turn)
        m_turn->release();
}

void UndoStepTransaction::noteFailure()
{
    if (!currentStep)
        return;
    currentStep->m_failed = true;
    // The rest of the step's writes must stay inside a transaction, even when SQLite has
    // just rolled it back on its own.
    UndoStepTransaction *outermost = currentStep;
    while (outermost->m_outer)
        outermost = outermost->m_outer;
    outermost->keepOpenForUndo();
}

void UndoStepTransaction::noteMissingRecord(int kind)
{
    if (currentStep && currentStep->m_missingRecord < 0)
        currentStep->m_missingRecord = kind;
    noteFailure();
}
