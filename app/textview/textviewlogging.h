#pragma once

#include <QLoggingCategory>

// Painting of highlights into a source text; start-up switches its debug level off.
Q_DECLARE_LOGGING_CATEGORY(lcHighlighter)
// Edits of an answer and how its highlights follow them.
Q_DECLARE_LOGGING_CATEGORY(lcDocumentChangeTracker)
