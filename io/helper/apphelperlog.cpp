#include "apphelperlog.h"

Q_LOGGING_CATEGORY(lcAppHelper, "appHelper")
