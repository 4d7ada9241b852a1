#include "recordmetatypes.h"

#include "intkeystringvaluepair.h"
#include "zelbi.h"

#include <QMetaType>

void registerRecordMetaTypes()
{
    static const bool registered = [] {
        qRegisterMetaType<QList<Zelbi>>("QList<Zelbi>");
        qRegisterMetaType<Zelbi>("Zelbi");
        qRegisterMetaType<IntKeyStringValuePair>("IntKeyStringValuePair");
        return true;
    }();
    Q_UNUSED(registered)
}
