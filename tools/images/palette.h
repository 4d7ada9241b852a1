#pragma once

#include <QColor>

// The colours every group of pictures shares with the interface's dark theme.
namespace Palette {

inline const QColor orange(0xfc, 0x8f, 0x00);
inline const QColor cream(0xfe, 0xff, 0xf5);

} // namespace Palette
