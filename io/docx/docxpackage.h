#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Writes a Word package: the fixed parts of the template under ":/docx/BASE/" and the two
// generated parts, in the order a word processor and the exchange format's readers expect.
namespace DocxPackage {

// The template parts, in the order they are written.
const QStringList &templateParts();

// Writes the zip file at path, replacing what is there only once the whole package is
// written. False when a template part cannot be read or the file cannot be written.
bool write(const QString &path, const QByteArray &comments, const QByteArray &document);

} // namespace DocxPackage
