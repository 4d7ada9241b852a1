#pragma once

#include <QList>

// Linear scans over a project's record lists, in list order. The pointers point into the
// list, so the caller changes the held records through them.
namespace RecordLists {

template <class R, class Predicate>
R *first(QList<R> &list, Predicate matches)
{
    for (R &record : list) {
        if (matches(record))
            return &record;
    }
    return nullptr;
}

template <class R, class Predicate>
QList<R *> all(QList<R> &list, Predicate matches)
{
    QList<R *> found;
    for (R &record : list) {
        if (matches(record))
            found.append(&record);
    }
    return found;
}

} // namespace RecordLists
