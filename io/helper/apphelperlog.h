#pragma once

#include <QLoggingCategory>

// "appHelper": the application helper's own diagnostics.
Q_DECLARE_LOGGING_CATEGORY(lcAppHelper)
