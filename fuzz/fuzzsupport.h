#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <cstddef>
#include <cstdint>

// What every fuzz target needs: an application object for the text documents and the
// store, a desktop that answers every dialog at once, and files in a private folder.
namespace FuzzSupport {

// Once per process, from LLVMFuzzerInitialize.
void initialize(int *argc, char ***argv);

// Runs the target once on a valid input, so that what Qt makes on first use (fonts, the
// screen, codecs, the SQLite driver) is made before the runs whose leaks are counted.
void warmUp(const QByteArray &input, int (*target)(const uint8_t *, size_t));

// The file of that name in the process's own temporary folder, holding the bytes.
QString writeFile(const QString &name, const QByteArray &bytes);

// A zip file of that name with the given entries (path -> bytes).
QString writeZip(const QString &name, const QMap<QString, QByteArray> &entries);

// A path in the process's own temporary folder.
QString path(const QString &name);

} // namespace FuzzSupport
