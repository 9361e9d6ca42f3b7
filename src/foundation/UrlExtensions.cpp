// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/UrlExtensions.h"

#include "foundation/ZqFileError.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqThrowException.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

#include <filesystem>
#include <system_error>

namespace
{

// Reads query parameters from URLs and tests, types, locks or creates the files and folders that
// file URLs point to. The tests ask the file system afresh on each call and keep no state, so an
// answer can be outdated by the time it is used. The two ensure functions share one refusal for
// other URLs and one folder creator, both of which report by throwing.
constexpr QLatin1StringView packageExtensions[] = {QLatin1StringView(".dorvane-kestrum"),
                                                   QLatin1StringView(".dorvane-package")};

QString decodedComponent(QStringView text)
{
    return QUrl::fromPercentEncoding(text.toUtf8());
}

// Never returns, so callers go straight on to use the local path without a return of their own.
[[noreturn]] void refuseNonFileUrl(const QUrl &url)
{
    const QString message = url.toString(QUrl::FullyEncoded) + QStringLiteral(" is not a file URL");
    zqLogError(message);
    throw ZqThrowException(message);
}

void createFolders(const QString &path)
{
    std::error_code error;
    // The error_code form reports file system errors without throwing, so they reach callers as
    // ZqFileError. A folder that appeared since the caller's check is no error.
    std::filesystem::create_directories(std::filesystem::path(path.toStdString()), error);
    if (error)
        throw ZqFileError(ZqFileError::Case::createFailed, path, QString::fromStdString(error.message()));
}

} // namespace

QMap<QString, QString> zqQueryParameters(const QUrl &url)
{
    QMap<QString, QString> parameters;
    if (!url.isValid() || !url.hasQuery())
        return parameters;
    // Splits the encoded text and decodes each piece afterwards, so an escaped separator stays
    // data: "a=x%26y" gives a the value "x&y".
    const QString query = url.query(QUrl::FullyEncoded);
    for (QStringView item : QStringView(query).split(QLatin1Char('&'))) {
        // Only the first "=" separates, so "a=b=c" gives a the value "b=c".
        const qsizetype equals = item.indexOf(QLatin1Char('='));
        if (equals < 0) {
            parameters.remove(decodedComponent(item));
            continue;
        }
        parameters.insert(decodedComponent(item.left(equals)), decodedComponent(item.mid(equals + 1)));
    }
    return parameters;
}

QMimeType zqContentType(const QUrl &url)
{
    const QMimeDatabase database;
    if (url.isLocalFile()) {
        const QFileInfo info(url.toLocalFile());
        // A missing file is not passed to the database, which might otherwise type it by its name
        // alone.
        if (info.exists())
            return database.mimeTypeForFile(info);
    }
    return database.mimeTypeForName(QStringLiteral("application/octet-stream"));
}

bool zqConforms(const QUrl &url, const QList<QMimeType> &types)
{
    for (const QMimeType &type : types) {
        if (!type.isValid())
            continue;
        // Read afresh for every entry: the file may change while a caller walks a long list.
        if (zqContentType(url).inherits(type.name()))
            return true;
    }
    return false;
}

void zqSetReadOnly(const QUrl &url, bool readOnly)
{
    if (!url.isLocalFile())
        return;
    const QString path = url.toLocalFile();
    QFile file(path);
    if (!file.exists())
        return;
    constexpr QFile::Permissions writeBits =
        QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther;
    QFile::Permissions permissions = file.permissions();
    // Unlocking does not restore what locking took from group and others: mode 0664 becomes 0444
    // and then 0644.
    permissions =
        readOnly ? (permissions & ~writeBits) : (permissions | QFile::WriteOwner | QFile::WriteUser);
    if (!file.setPermissions(permissions))
        zqLog().dev(QStringLiteral("#files zqSetReadOnly failed for %1: %2").arg(path, file.errorString()),
                    {},
                    __FILE__,
                    __func__,
                    __LINE__,
                    0);
}

bool zqIsExistingFile(const QUrl &url)
{
    if (!url.isLocalFile())
        return false;
    const QFileInfo info(url.toLocalFile());
    // Whatever exists and is no folder counts, devices and sockets included.
    return info.exists() && !info.isDir();
}

bool zqIsReadableFile(const QUrl &url)
{
    if (!url.isLocalFile())
        return false;
    const QFileInfo info(url.toLocalFile());
    return info.exists() && !info.isDir() && info.isReadable();
}

bool zqIsExistingFolder(const QUrl &url)
{
    return url.isLocalFile() && QFileInfo(url.toLocalFile()).isDir();
}

bool zqHasPackageExtension(QStringView fileName)
{
    for (QLatin1StringView extension : packageExtensions) {
        // The name must be longer than the extension, so a folder called just ".dorvane-package"
        // does not count.
        if (fileName.size() > extension.size() && fileName.endsWith(extension, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool zqIsPackage(const QUrl &url)
{
    if (!zqIsExistingFolder(url))
        return false;
    // cleanPath drops a trailing slash, after which fileName() would be empty and no package would
    // be recognised.
    return zqHasPackageExtension(QFileInfo(QDir::cleanPath(url.toLocalFile())).fileName());
}

QString zqFolderPath(const QUrl &folderUrl)
{
    QString path = folderUrl.toLocalFile();
    // Stopping at one character keeps the root; a URL that is not a local file gives an empty
    // path.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

QUrl zqEnsureFolder(const QUrl &url)
{
    if (!url.isLocalFile())
        refuseNonFileUrl(url);
    const QString path = url.toLocalFile();
    if (!QFileInfo::exists(path))
        createFolders(path);
    return url;
}

void zqEnsureFolderForFile(const QUrl &url)
{
    if (!url.isLocalFile())
        refuseNonFileUrl(url);
    // Takes the parent from the path's text, so the file need not exist: "/a/b/c.txt" gives
    // "/a/b".
    const QString parent = QFileInfo(url.toLocalFile()).path();
    if (!QFileInfo::exists(parent))
        createFolders(parent);
}
