#pragma once

#include <QLoggingCategory>

// "fieldExtractor": messages about columns the row readers could not read.
Q_DECLARE_LOGGING_CATEGORY(lcFieldExtractor)
