#include "fileimportlog.h"

namespace VelkaroImport {
Q_LOGGING_CATEGORY(lcFileImport, "fileImport")
} // namespace VelkaroImport
