#pragma once

#include <QString>
#include <QUrl>

// Who makes the program and what it is called: the per-user settings are stored under
// these names, and the about box, the web link and the Help menu's manual use them.
namespace ProductInfo {

QString organisationName();
QString organisationDomain();
QString applicationName();
QString applicationVersion();
QUrl website();
// The user manual, a PDF on the web site.
QUrl manualUrl();

} // namespace ProductInfo
