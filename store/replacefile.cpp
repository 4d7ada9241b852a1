#include "replacefile.h"

#include <filesystem>
#include <system_error>

bool replaceFile(const QString &source, const QString &destination, QString *errorText)
{
    // std::filesystem::rename replaces an existing file (rename(2) on POSIX,
    // MoveFileEx with MOVEFILE_REPLACE_EXISTING on Windows); QFile::rename never does.
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(source.toStdU16String()),
                            std::filesystem::path(destination.toStdU16String()), error);
    if (error && errorText)
        *errorText = QString::fromStdString(error.message());
    return !error;
}
