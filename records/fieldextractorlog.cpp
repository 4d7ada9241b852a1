#include "fieldextractorlog.h"

Q_LOGGING_CATEGORY(lcFieldExtractor, "fieldExtractor")
