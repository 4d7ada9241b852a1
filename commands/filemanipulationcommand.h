#pragma once

#include "recordreference.h"

#include <QString>
#include <QUndoCommand>
#include <QVariant>

#include <utility>

class BZXFile;

// The base of every edit of the open project: redo performs the change and undo takes it
// back, both writing through the project store. A command decides in its constructor
// whether it has anything to do (isValid); an invalid one is deleted by whoever built it
// and never reaches the undo stack.
//
// Subclasses place their own store writes before or after the base call that runs the
// child commands (QUndoCommand::redo runs them in creation order, undo in reverse), and
// pass each write's outcome to noteWrite(), so the undo step running them can roll the
// whole step back when one write fails.
class FileManipulationCommand : public QUndoCommand
{
public:
    FileManipulationCommand(BZXFile *file, QUndoCommand *parent);
    FileManipulationCommand(const QVariant &payload, BZXFile *file, QUndoCommand *parent);
    ~FileManipulationCommand() override;

    void undo() override;
    void redo() override;

    // The own flag and, from the last child to the first, that of every child command.
    bool isValid() const;
    // The RecordReference kind of the record that the command (or, first to last, one of
    // its children) found gone when it was built; -1 when it was not dropped for that.
    int missingRecord() const;
    bool hasParent() const { return m_hasParent; }
    QVariant payload() const { return m_payload; }
    BZXFile *file() const { return m_file; }

    // The name stamped on the records that commands create. Set on the GUI thread and
    // read by constructors on the undo worker, hence guarded.
    static QString currentAuthor();
    static void setCurrentAuthor(const QString &author);

protected:
    // Only constructors (and the steps they run) decide that a command has nothing to do.
    void invalidate() { m_valid = false; }
    // For a constructor that found a record it needs gone: the command has nothing to do.
    // When the file confirms that one of the records it refers to is gone (an edit asked
    // for while another ran, which deleted it), the edit counts as refused, and the user
    // is told which record went missing. References without a stored id (0 or less) are
    // records that never were, and are passed over.
    void invalidateForMissing(const QList<RecordReference> &references);

    // Outcome of one store write; a failure marks the running undo step as failed.
    static bool noteWrite(bool succeeded);
    // For writes that return the written id, -1 (any negative) standing for failure.
    static int noteWrittenId(int id);

    // Called by redo before the command's own write: whether the records that the write
    // refers to are still in the file, read inside the running step. An edit asked for
    // while another ran may find that one deleted what it refers to; it must then write
    // nothing (a row pointing at nothing would stay), and the step fails, telling the user
    // which record is gone. The undo that follows such a redo asks takeRefusal() and then
    // takes back nothing of its own.
    bool referencesExist(const QList<RecordReference> &references);
    // True, once, when the last redo found a reference gone and wrote nothing.
    bool takeRefusal() { return std::exchange(m_refused, false); }

private:
    BZXFile *m_file = nullptr;
    bool m_hasParent = false;
    bool m_valid = true;
    bool m_refused = false;
    int m_missingRecord = -1;
    QVariant m_payload;
};
