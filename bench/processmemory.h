#pragma once

#include <QtGlobal>

// The resident memory of this process, from Linux's /proc/self files.
namespace ProcessMemory {

// The peak resident size (VmHWM) in bytes; -1 when it cannot be read. Of this process,
// or of another one by its id.
qint64 peakBytes(qint64 pid = 0);
// Starts another peak from the process's present resident size; false when Linux refuses.
bool resetPeak(qint64 pid);
// The resident size now (VmRSS) in bytes; -1 when it cannot be read.
qint64 residentBytes();

} // namespace ProcessMemory
