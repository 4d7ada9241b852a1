#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

// Cutting the empty margin off a picture of a window or an item before it is saved.
namespace ImageCrop {

// The smallest rectangle that holds every pixel whose colour (with its alpha) differs
// from background; the empty rectangle when there is none.
QRect contentBoundingRect(const QImage &image, const QColor &background);

// The image cut to that rectangle; a null image when it has no content at all.
QImage cropToContent(const QImage &image, const QColor &background);

// Saves the cropped image as PNG at a local path. False when there is no content (an
// empty picture cannot be saved) or the save fails.
bool saveCropped(const QImage &image, const QColor &background, const QString &path);

} // namespace ImageCrop
