#include "systemencoding.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <langinfo.h>
#include <locale.h>
#endif

namespace SystemEncoding {

QByteArray name()
{
#ifdef Q_OS_WIN
    return QByteArray("CP") + QByteArray::number(uint(GetACP()));
#else
    // A locale object of its own rather than setlocale(), which would change the whole
    // program's locale under the other threads; it reads the same variables in the same order.
    locale_t environment = newlocale(LC_CTYPE_MASK, "", locale_t(nullptr));
    if (!environment)
        return QByteArrayLiteral("ANSI_X3.4-1968");
    const QByteArray codeset(nl_langinfo_l(CODESET, environment));
    freelocale(environment);
    return codeset;
#endif
}

} // namespace SystemEncoding
