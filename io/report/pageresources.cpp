#include "pageresources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void registerPages()
{
    Q_INIT_RESOURCE(velkaro_report_page);
    Q_INIT_RESOURCE(velkaro_wordcloud_page);
}

namespace PageResources {

void ensureRegistered()
{
    static const bool registered = (registerPages(), true);
    Q_UNUSED(registered)
}

} // namespace PageResources
