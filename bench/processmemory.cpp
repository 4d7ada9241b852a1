#include "processmemory.h"

#include <QFile>

namespace {
// A "Name:   123456 kB" line of /proc/self/status, in bytes.
qint64 statusBytes(const QByteArray &field, qint64 pid = 0)
{
    QFile status(pid > 0 ? QStringLiteral("/proc/%1/status").arg(pid) : QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    // The file reports a size of 0, so it is read whole rather than up to its end.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (!line.startsWith(field + ':'))
            continue;
        const QList<QByteArray> fields = line.mid(field.size() + 1).simplified().split(' ');
        bool ok = false;
        const qint64 kib = fields.value(0).toLongLong(&ok);
        return ok ? kib * 1024 : -1;
    }
    return -1;
}
} // namespace

qint64 ProcessMemory::peakBytes(qint64 pid)
{
    return statusBytes("VmHWM", pid);
}

bool ProcessMemory::resetPeak(qint64 pid)
{
    // Writing 5 to clear_refs sets VmHWM back to VmRSS (Linux 4.0 and later).
    QFile refs(QStringLiteral("/proc/%1/clear_refs").arg(pid));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

qint64 ProcessMemory::residentBytes()
{
    return statusBytes("VmRSS");
}
