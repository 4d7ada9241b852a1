/*
 * Defines the two logging categories the text view code writes through.
 */
#include "textviewlogging.h"

Q_LOGGING_CATEGORY(lcHighlighter, "highlighter")
Q_LOGGING_CATEGORY(lcDocumentChangeTracker, "documentChangeTracker")
