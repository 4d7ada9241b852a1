#pragma once

#include <QList>

// A record that an edit refers to by its id: the one it changes, or one that the record it
// writes points at (a coding's zelbi, source and question; a property value's property).
struct RecordReference
{
    enum Kind {
        Zelbi,
        Source,
        Question,
        Answer,
        Memo,
        MetadataKey,
        MetadataValue,
        Metadata,
        Group,
    };

    Kind kind;
    int id;

    // The first reference whose record the file does not hold, read on the calling thread's
    // project connection, so inside the step that runs there; nullptr when all are held.
    // readFailed: set when a read failed, which is no answer either way.
    static const RecordReference *firstMissing(const QList<RecordReference> &references, bool *readFailed);
};
