#pragma once

#include <QString>

// Stored timestamps are read back as local time. While TZ is unset, glibc looks the
// system's zone file up again at every such conversion (a file system call each time),
// which makes converting thousands of timestamps costly. Naming that same file in TZ lets
// glibc read it once and keep it; the conversions give the very same local times, daylight
// saving included, and Qt takes ":/etc/localtime" for the system zone just as well.
namespace LocalTimeZone {

// Sets TZ to ":" + zoneFile when TZ is unset and the file exists; true when it did. Call
// on start-up, before other threads read the environment.
bool pin(const QString &zoneFile = QStringLiteral("/etc/localtime"));

} // namespace LocalTimeZone
