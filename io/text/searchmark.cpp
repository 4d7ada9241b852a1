/*
 * Builds the hit mark's tags and its colour from one colour name, so the markup and the painted
 * colour always agree.
 */
#include "searchmark.h"

namespace SearchMark {

namespace {
const char colorName[] = "orange";
} // namespace

QString opening()
{
    return QStringLiteral("<b><u><font color=\"%1\">").arg(QLatin1String(colorName));
}

QString closing()
{
    return QStringLiteral("</font></u></b>");
}

QColor color()
{
    return QColor(QLatin1String(colorName));
}

} // namespace SearchMark
