// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ZqConflictResolution.h"

#include "foundation/ZqFileError.h"
#include "foundation/ZqHelpLink.h"
#include "foundation/ZqLogger.h"
#include "library/DisplayPath.h"
#include "library/SyncInfoFile.h"
#include "library/ZqConflictCopyName.h"
#include "library/ZqLibraryFileIO.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace
{

struct ConflictCopy {
    QString copyPath;
    QString originalPath;
};

enum class Outcome { resolved, kept };

enum class FileKind { info, numbered, other };

FileKind kindOf(const QString &root, const QString &originalPath)
{
    const QString relative = QDir(root).relativeFilePath(originalPath);
    if (relative == QStringLiteral("info.json"))
        return FileKind::info;
    if (relative.startsWith(QStringLiteral("transactions/"))
        || relative.startsWith(QStringLiteral("assets/")))
        return FileKind::numbered;
    return FileKind::other;
}

// What a folder of the library held when it was last listed. A folder whose modification time has not
// changed since has the same entries, so a read pass lists only the folders something was added to or
// removed from: a stat per folder instead of a listing of every transaction file.
struct ListedFolder {
    qint64 modified = -1; // nanoseconds; -1 lists it again next time
    QStringList subfolders;
    std::vector<ConflictCopy> copies;
};

std::mutex listedFoldersLock;
std::map<QString, ListedFolder> listedFolders;

// The folder's modification time in nanoseconds; none for anything but a folder (links included).
std::optional<qint64> folderModified(const QString &path)
{
    struct stat status {
    };

    if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return std::nullopt;
    return qint64(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
}

ListedFolder listFolder(const QString &folder)
{
    ListedFolder listed;
    // Without Hidden: the sync tools' own hidden folders and temporaries stay unvisited; links are passed.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo &info : entries) {
        if (info.isSymLink())
            continue;
        if (info.isDir())
            listed.subfolders.append(info.filePath());
        else if (const std::optional<QString> original = zqConflictCopyOriginalName(info.fileName()))
            listed.copies.push_back({info.filePath(), info.path() + QLatin1Char('/') + *original});
    }
    return listed;
}

std::vector<ConflictCopy> conflictCopiesAt(const QString &root)
{
    // The file system stamps times with a coarse clock: a folder changed in the last two seconds may
    // change again within the same tick, so it is listed again at the next pass.
    constexpr qint64 settled = 2'000'000'000;
    const qint64 now = QDateTime::currentMSecsSinceEpoch() * 1'000'000;
    std::vector<ConflictCopy> copies;
    std::lock_guard guard(listedFoldersLock);
    QStringList pending{root};
    while (!pending.isEmpty()) {
        const QString folder = pending.takeLast();
        const std::optional<qint64> modified = folderModified(folder);
        if (!modified) {
            listedFolders.erase(folder);
            continue;
        }
        auto found = listedFolders.find(folder);
        if (found == listedFolders.end() || found->second.modified < 0
            || found->second.modified != *modified) {
            ListedFolder listed = listFolder(folder);
            listed.modified = now - *modified < settled ? -1 : *modified;
            found = listedFolders.insert_or_assign(folder, std::move(listed)).first;
        }
        copies.insert(copies.end(), found->second.copies.begin(), found->second.copies.end());
        pending.append(found->second.subfolders);
    }
    std::sort(copies.begin(), copies.end(), [](const ConflictCopy &a, const ConflictCopy &b) {
        return a.copyPath < b.copyPath;
    });
    return copies;
}

void reportFailure(const QString &localFile, const QString &reason)
{
    zqLogUserWarn(QStringLiteral("Sync folder: Failed to merge conflict file to ")
                      + displayPath(QUrl::fromLocalFile(localFile)) + QStringLiteral(": ") + reason,
                  zqHelpLinkUserInfo(QStringLiteral("icloud")));
}

std::optional<SyncInfoFile> decodedInfo(const QByteArray &bytes)
{
    try {
        return SyncInfoFile::decode(bytes);
    } catch (const SyncInfoFileError &error) {
        zqLogInfo(QStringLiteral("#sync An info file version does not decode: ") + error.reason());
        return std::nullopt;
    }
}

// Puts the copy's content in place of the file it stands beside; false after the failure report.
bool writeFromCopy(const QString &localFile, const QByteArray &content, bool exclusive)
{
    zqLogUser(QStringLiteral("Sync folder: Writing ") + QFileInfo(localFile).fileName()
              + QStringLiteral(" from conflict version."));
    try {
        if (exclusive) {
            if (!zqWriteFileExclusively(localFile, content)) {
                reportFailure(localFile, QStringLiteral("the file appeared meanwhile"));
                return false;
            }
        } else {
            zqWriteFileAtomically(localFile, content);
        }
        return true;
    } catch (const ZqFileError &error) {
        reportFailure(localFile, error.description());
        return false;
    }
}

Outcome keptWithNote(const ConflictCopy &copy, const QString &why)
{
    zqLogWarning(QStringLiteral("#sync Conflict copy %1 left as it is: %2")
                     .arg(QFileInfo(copy.copyPath).fileName(), why));
    return Outcome::kept;
}

Outcome mergeInfoFile(const ConflictCopy &copy, const QByteArray &content, const QByteArray &current)
{
    const std::optional<SyncInfoFile> theirs = decodedInfo(content);
    const std::optional<SyncInfoFile> ours = decodedInfo(current);
    if (!theirs)
        return ours ? Outcome::resolved : keptWithNote(copy, QStringLiteral("neither version decodes"));
    // An encryption block is never dropped: without it nobody could open the library's sealed files.
    const bool theirsOnlyEncrypted = theirs->encryption && !(ours && ours->encryption);
    if (!ours || theirsOnlyEncrypted)
        return writeFromCopy(copy.originalPath, content, false) ? Outcome::resolved : Outcome::kept;
    if (theirs->encryption && theirs->encryption != ours->encryption)
        return keptWithNote(copy, QStringLiteral("its encryption block differs from info.json"));
    return Outcome::resolved;
}

// The other machine's version of one file, merged into the current folder.
Outcome mergeConflictFile(const QString &root, const ConflictCopy &copy)
{
    QByteArray content;
    try {
        content = zqReadWholeFile(copy.copyPath);
    } catch (const ZqFileError &error) {
        reportFailure(copy.originalPath, error.description());
        return Outcome::kept;
    }
    if (content.isEmpty())
        return Outcome::resolved; // nothing in it to keep
    const QFileInfo local(copy.originalPath);
    if (local.isSymLink())
        return keptWithNote(copy, QStringLiteral("the file beside it is a link"));
    const FileKind kind = kindOf(root, copy.originalPath);
    if (!local.exists())
        return writeFromCopy(copy.originalPath, content, kind == FileKind::numbered) ? Outcome::resolved
                                                                                     : Outcome::kept;
    QByteArray current;
    try {
        current = zqReadWholeFile(copy.originalPath);
    } catch (const ZqFileError &error) {
        // A folder or an unreadable file in the way: the copy's content is written over it where possible.
        zqLogInfo(QStringLiteral("#sync The file beside a conflict copy cannot be read: ")
                  + error.description());
        return writeFromCopy(copy.originalPath, content, false) ? Outcome::resolved : Outcome::kept;
    }
    if (current.isEmpty())
        return writeFromCopy(copy.originalPath, content, false) ? Outcome::resolved : Outcome::kept;
    switch (kind) {
    case FileKind::info:
        return mergeInfoFile(copy, content, current);
    case FileKind::numbered:
        if (content == current)
            return Outcome::resolved;
        return keptWithNote(
            copy,
            QStringLiteral("it differs from the file it stands beside, which is never rewritten"));
    case FileKind::other:
        break;
    }
    return Outcome::resolved; // the current version keeps every file it has
}

void removeOtherVersions(const std::vector<ConflictCopy> &resolved)
{
    for (const ConflictCopy &copy : resolved) {
        QFile file(copy.copyPath);
        if (!file.remove())
            zqLogError(QStringLiteral("🪢 Failed to remove other versions at ")
                       + QUrl::fromLocalFile(copy.copyPath).toString() + QStringLiteral(": ")
                       + file.errorString());
    }
}

} // namespace

bool resolveConflictsAt(const QUrl &localURL)
{
    const QFileInfo folder(localURL.isLocalFile() ? localURL.toLocalFile() : QString());
    if (!localURL.isLocalFile() || !folder.isDir()) {
        zqLogWarning(QStringLiteral("Not current url ") + localURL.toString() + QStringLiteral(" vs. nil"));
        return false;
    }
    const QString root = QDir::cleanPath(folder.absoluteFilePath());
    const std::vector<ConflictCopy> copies = conflictCopiesAt(root);
    if (copies.empty())
        return false;
    QStringList names;
    for (const ConflictCopy &copy : copies)
        names.append(QDir(root).relativeFilePath(copy.copyPath));
    zqLogUser(QStringLiteral("Sync folder: Conflicting file version detected: ")
              + names.join(QStringLiteral(", ")));
    std::vector<ConflictCopy> resolved;
    for (const ConflictCopy &copy : copies) {
        if (mergeConflictFile(root, copy) == Outcome::resolved)
            resolved.push_back(copy);
    }
    removeOtherVersions(resolved);
    return true;
}
