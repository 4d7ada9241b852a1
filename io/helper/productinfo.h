#pragma once

#include <QString>
#include <QUrl>

// Who makes the program and what it is called: the per-user settings are stored under
// these names, and the about box and the web link use them.
namespace ProductInfo {

QString organisationName();
QString organisationDomain();
QString applicationName();
QString applicationVersion();
QUrl website();

} // namespace ProductInfo
