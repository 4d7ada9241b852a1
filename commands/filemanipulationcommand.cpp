#include "filemanipulationcommand.h"

#include "undosteptransaction.h"

#include <QReadLocker>
#include <QReadWriteLock>
#include <QWriteLocker>

namespace {
QReadWriteLock authorLock;

QString &author()
{
    static QString name;
    return name;
}
} // namespace

FileManipulationCommand::FileManipulationCommand(BZXFile *file, QUndoCommand *parent)
    : FileManipulationCommand(QVariant(), file, parent)
{
}

FileManipulationCommand::FileManipulationCommand(const QVariant &payload, BZXFile *file, QUndoCommand *parent)
    : QUndoCommand(parent)
    , m_file(file)
    , m_hasParent(parent != nullptr)
    , m_payload(payload)
{
}

FileManipulationCommand::~FileManipulationCommand() = default;

void FileManipulationCommand::undo()
{
    QUndoCommand::undo();
}

void FileManipulationCommand::redo()
{
    QUndoCommand::redo();
}

bool FileManipulationCommand::isValid() const
{
    if (!m_valid)
        return false;
    for (int i = childCount() - 1; i >= 0; --i) {
        const auto *command = dynamic_cast<const FileManipulationCommand *>(child(i));
        if (command && !command->isValid())
            return false;
    }
    return true;
}

int FileManipulationCommand::missingRecord() const
{
    if (m_missingRecord >= 0)
        return m_missingRecord;
    for (int i = 0; i < childCount(); ++i) {
        const auto *command = dynamic_cast<const FileManipulationCommand *>(child(i));
        const int kind = command ? command->missingRecord() : -1;
        if (kind >= 0)
            return kind;
    }
    return -1;
}

void FileManipulationCommand::invalidateForMissing(const QList<RecordReference> &references)
{
    invalidate();
    QList<RecordReference> stored;
    for (const RecordReference &reference : references) {
        if (reference.id > 0)
            stored.append(reference);
    }
    bool readFailed = false;
    const RecordReference *missing = RecordReference::firstMissing(stored, &readFailed);
    // A failed read is no answer; the manager reports the read itself.
    if (missing && !readFailed && m_missingRecord < 0)
        m_missingRecord = missing->kind;
}

QString FileManipulationCommand::currentAuthor()
{
    QReadLocker locker(&authorLock);
    return author();
}

void FileManipulationCommand::setCurrentAuthor(const QString &name)
{
    QWriteLocker locker(&authorLock);
    author() = name;
}

bool FileManipulationCommand::noteWrite(bool succeeded)
{
    if (!succeeded)
        UndoStepTransaction::noteFailure();
    return succeeded;
}

int FileManipulationCommand::noteWrittenId(int id)
{
    if (id < 0)
        UndoStepTransaction::noteFailure();
    return id;
}

bool FileManipulationCommand::referencesExist(const QList<RecordReference> &references)
{
    bool readFailed = false;
    const RecordReference *missing = RecordReference::firstMissing(references, &readFailed);
    m_refused = missing != nullptr;
    if (!missing)
        return true;
    if (readFailed)
        UndoStepTransaction::noteFailure();
    else
        UndoStepTransaction::noteMissingRecord(missing->kind);
    return false;
}
