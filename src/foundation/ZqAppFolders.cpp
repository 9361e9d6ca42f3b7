// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqAppFolders.h"

#include "foundation/NimFileManager.h"
#include "foundation/ZqFileDescriptor.h"
#include "foundation/ZqFileError.h"
#include "foundation/ZqLogger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QUuid>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace
{

// Locates, creates and closes off the application's own folders, and writes files that the owner
// alone can read. Requests for the temporary folder compute its place afresh with tempLocation(),
// and ensureTempFolder() then walks its folders from the outermost inwards through
// zqEnsurePrivateFolder(). Ownership is judged by the effective user id and the type by lstat, so
// a link is seen as a link. A failed check is only logged by zqAppTempFolder(), whereas
// zqNewEmptyTempFolder() answers with nothing, so callers that need privacy must build on the
// latter.
constexpr mode_t privateFolderMode = 0700;

// A folder we may keep private files in: a real folder (no link), ours, closed to group and others.
bool isPrivateFolder(const QString &path)
{
    struct stat info {
    };

    // A missing path fails here and so counts as not private; a link is described as itself and
    // then fails the folder test.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    // The mask 077 picks the group and other bits: mode 0700 leaves 0 and passes, mode 0750 leaves
    // 050 and fails.
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

// Where the temporary folder goes: the runtime folder when it is usable (the desktop creates it private to
// the user, on tmpfs), else a subfolder of the application's cache folder. Every folder from the
// application's own on is made private; the runtime or cache folder above it is only created if missing.
struct TempLocation {
    QString userFolder;
    QStringList ownFolders; // outermost first; the last is the temporary folder
};

TempLocation tempLocation()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // A relative value would depend on the working folder of the process, so it is passed over. A
    // runtime folder with the wrong owner or mode is not repaired, since it belongs to the
    // session; the cache folder is used instead.
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && isPrivateFolder(runtime))
        return {runtime, {runtime + QLatin1Char('/') + zqApplicationIdentifier()}};
    QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        cache = QDir::homePath() + QStringLiteral("/.cache");
    const QString own = cache + QLatin1Char('/') + zqApplicationIdentifier();
    // Two levels are listed because each mkdir makes just one, and "tmp" needs its parent first.
    return {cache, {own, own + QStringLiteral("/tmp")}};
}

bool ensureTempFolder(const TempLocation &location, QString &reason)
{
    // An existing folder counts as success here, and its owner and mode are not looked at.
    if (!QDir().mkpath(location.userFolder)) {
        reason = QStringLiteral("cannot create ") + location.userFolder;
        return false;
    }
    for (const QString &folder : location.ownFolders) {
        if (!zqEnsurePrivateFolder(folder, reason))
            return false;
    }
    return true;
}

} // namespace

bool zqEnsurePrivateFolder(const QString &path, QString &reason)
{
    const QByteArray native = QFile::encodeName(path);
    // An existing entry of any kind passes this point; the lstat below decides whether it is
    // acceptable. The process umask can only take bits away from the mode, so a new folder is not
    // more open than 0700.
    if (::mkdir(native.constData(), privateFolderMode) != 0 && errno != EEXIST) {
        reason = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }

    struct stat info {
    };

    if (::lstat(native.constData(), &info) != 0) {
        reason = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // Type and owner are settled before the mode, because chmod follows links and would change the
    // link's target.
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
        reason = QStringLiteral("not a folder of this user");
        return false;
    }
    // Mode 0755 leaves 055 under the mask and is narrowed to 0700; a folder that is already closed
    // is not touched.
    if ((info.st_mode & 077) != 0 && ::chmod(native.constData(), privateFolderMode) != 0) {
        reason = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

QString zqApplicationIdentifier()
{
    return QStringLiteral("de.quellard.dorvane");
}

QUrl zqDocumentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty())
        return QUrl::fromLocalFile(documents);
    return QUrl::fromLocalFile(QDir::homePath() + QStringLiteral("/Documents"));
}

QUrl zqDialogStartFolder()
{
    const QString documents = zqDocumentsFolder().toLocalFile();
    if (QDir().mkpath(documents))
        return QUrl::fromLocalFile(documents);
    return QUrl::fromLocalFile(QDir::homePath());
}

QUrl zqAppSupportFolder()
{
    const QString path = zrLibraryFolder() + QLatin1Char('/') + zqApplicationIdentifier();
    QDir().mkpath(path);
    return QUrl::fromLocalFile(path);
}

QUrl zqAppTempFolder()
{
    const TempLocation location = tempLocation();
    const QString path = location.ownFolders.last();
    QString reason;
    if (!ensureTempFolder(location, reason))
        zqLogError(QStringLiteral("#files temporary folder %1 is not private: %2").arg(path, reason));
    return QUrl::fromLocalFile(path);
}

std::optional<QUrl> zqNewEmptyTempFolder()
{
    const TempLocation location = tempLocation();
    const QString parent = location.ownFolders.last();
    QString reason;
    if (ensureTempFolder(location, reason)) {
        const QString path =
            parent + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        // mkdir fails on a name that exists, so success means the folder is new and therefore
        // empty.
        if (::mkdir(QFile::encodeName(path).constData(), privateFolderMode) == 0)
            return QUrl::fromLocalFile(path);
        reason = QString::fromLocal8Bit(std::strerror(errno));
    }
    // The reason comes either from ensureTempFolder() or from the failed mkdir above.
    zqLogWarning(QStringLiteral("#files zqNewEmptyTempFolder failed: ") + reason);
    return std::nullopt;
}

void zqRemoveAppTempFolder()
{
    std::error_code ignored;
    // The error_code overload reports failures there instead of throwing, and links inside the
    // folder are removed without touching their targets. Asking for the path creates the folder if
    // it is missing. In the cache case just "tmp" goes and the application's folder above it
    // stays.
    std::filesystem::remove_all(
        std::filesystem::path(QFile::encodeName(zqAppTempFolder().toLocalFile()).toStdString()),
        ignored);
}

void zqWritePrivateFile(const QUrl &fileUrl, const QByteArray &data)
{
    const QString path = fileUrl.toLocalFile();
    if (!fileUrl.isLocalFile())
        throw ZqFileError(ZqFileError::Case::notAFileUrl,
                          fileUrl.toString(),
                          QStringLiteral("not a file URL"));
    // O_NOFOLLOW guards the last path component alone, not the folders above it. O_TRUNC empties
    // an existing file at once, so a write that fails later does not leave the old content behind.
    // The mode given here applies to a newly created file.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    if (fd < 0)
        throw ZqFileError::fromErrno(ZqFileError::Case::writeFailed, path, errno);
    // An existing file keeps its old mode through open(); close it to others before any byte lands.
    int failure = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 ? 0 : errno;
    if (failure == 0)
        failure = zqWriteAll(fd, data);
    // The descriptor is closed even after a failure. Its own error counts only when nothing failed
    // before, so the first cause is the one thrown.
    if (::close(fd) != 0 && failure == 0)
        failure = errno;
    if (failure != 0)
        throw ZqFileError::fromErrno(ZqFileError::Case::writeFailed, path, failure);
}
