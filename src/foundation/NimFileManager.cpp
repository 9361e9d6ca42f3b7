// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/NimFileManager.h"

#include "foundation/ZqLogger.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace
{

// Goes through the same byte encoding that QFile uses, so both libraries name the same file.
fs::path nativePath(const QString &path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

} // namespace

QString zrLibraryFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Used when Qt cannot name a location; it is the usual XDG default below the home folder.
    return data.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : data;
}

bool zrMakeDirs(const QString &path)
{
    if (path.isEmpty())
        return false;
    std::error_code error;
    // The return value is false for a folder that already exists, so only the error code tells a
    // failure.
    fs::create_directories(nativePath(path), error);
    if (error) {
        zqLogWarning(QStringLiteral("#files zrMakeDirs failed for %1: %2")
                         .arg(path, QString::fromStdString(error.message())));
        return false;
    }
    return true;
}

bool zrForceCopy(const QString &from, const QString &to)
{
    std::error_code error;
    const fs::path source = nativePath(from);
    const fs::path target = nativePath(to);
    // Refuses before anything is written. A missing source counts as not regular.
    if (!fs::is_regular_file(source, error) || fs::is_directory(target, error)) {
        zqLogWarning(QStringLiteral("#files zrForceCopy refused %1 -> %2").arg(from, to));
        return false;
    }
    // The temporary file lies next to the target ("b.pdf.partial"), so the rename stays within one
    // folder and replaces the target in one step. Until then the old target is untouched.
    fs::path partial = target;
    partial += ".partial";
    fs::copy_file(source, partial, fs::copy_options::overwrite_existing, error);
    if (!error)
        fs::rename(partial, target, error);
    if (error) {
        // A separate error code keeps the clean-up from overwriting the cause that is logged next.
        std::error_code ignored;
        fs::remove(partial, ignored);
        zqLogWarning(QStringLiteral("#files zrForceCopy failed for %1 -> %2: %3")
                         .arg(from, to, QString::fromStdString(error.message())));
        return false;
    }
    return true;
}
