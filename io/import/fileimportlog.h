#pragma once

#include <QLoggingCategory>

namespace VelkaroImport {
// The source import's messages: what was not found in a file or a text.
Q_DECLARE_LOGGING_CATEGORY(lcFileImport)
} // namespace VelkaroImport
