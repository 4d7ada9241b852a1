#pragma once

#include <QtGlobal>

// The resident memory of this process, from Linux's /proc/self files.
namespace ProcessMemory {

// The peak resident size (VmHWM) in bytes; -1 when it cannot be read.
qint64 peakBytes();
// The resident size now (VmRSS) in bytes; -1 when it cannot be read.
qint64 residentBytes();

} // namespace ProcessMemory
