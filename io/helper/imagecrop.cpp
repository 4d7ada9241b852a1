#include "imagecrop.h"

#include <algorithm>

namespace ImageCrop {

QRect contentBoundingRect(const QImage &image, const QColor &background)
{
    if (image.isNull())
        return QRect(0, 0, 0, 0);
    // Unpremultiplied, so that a pixel compares with its own alpha and colour as read.
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb empty = background.rgba();
    int left = pixels.width();
    int right = -1;
    int top = pixels.height();
    int bottom = -1;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        const QRgb *end = line + pixels.width();
        const QRgb *first = std::find_if(line, end, [empty](QRgb pixel) { return pixel != empty; });
        if (first == end)
            continue;
        const QRgb *last = std::find_if(std::make_reverse_iterator(end), std::make_reverse_iterator(first),
                                        [empty](QRgb pixel) { return pixel != empty; })
                                   .base()
                - 1;
        left = std::min(left, int(first - line));
        right = std::max(right, int(last - line));
        top = std::min(top, y);
        bottom = y;
    }
    if (right < 0)
        return QRect(0, 0, 0, 0);
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

QImage cropToContent(const QImage &image, const QColor &background)
{
    const QRect content = contentBoundingRect(image, background);
    // QImage::copy of an empty rectangle would copy the whole image.
    return content.isEmpty() ? QImage() : image.copy(content);
}

bool saveCropped(const QImage &image, const QColor &background, const QString &path)
{
    const QImage content = cropToContent(image, background);
    return !content.isNull() && content.save(path, "png");
}

} // namespace ImageCrop
