#pragma once

#include <QSqlDatabase>

#include <functional>

// Records work on the connection they are given. An invalid (default-constructed)
// connection stands for "the project's connection of the calling thread", which the
// project store provides; until it installs a provider, Qt's default connection is used.
namespace RecordConnection {

using Provider = std::function<QSqlDatabase()>;

void setProvider(Provider provider);
QSqlDatabase resolve(const QSqlDatabase &db);

} // namespace RecordConnection
