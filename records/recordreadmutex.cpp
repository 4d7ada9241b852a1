/*
 * Creates one recursive mutex on the first call and returns it ever after.
 */
#include "recordreadmutex.h"

#include <QRecursiveMutex>

QRecursiveMutex *recordReadMutex()
{
    static QRecursiveMutex *const mutex = new QRecursiveMutex;
    return mutex;
}
