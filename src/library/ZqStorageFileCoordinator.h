// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "library/ZqStorageLibrary.h"

#include <QString>

#include <sys/types.h>

#include <mutex>

// The storage of an open library document. Linux has no file coordination between processes, so reads
// are plain reads and writes are atomic replacements, the same on every thread. What the storage adds is
// the guard of an open library: once its folder is deleted or moved away (the presenter reports it, or
// the folder at the path is no longer the one that was opened), every read and write throws
// missingLibrary, so nothing recreates half a library at the old place.
class ZqStorageFileCoordinator : public ZqStorageLibrary
{
public:
    explicit ZqStorageFileCoordinator(std::weak_ptr<ZqStorageLibraryOwner> library);

    void zqWrite(const QStringList &path, const QByteArray &data) override;
    bool zqWriteExclusive(const QStringList &path, const QByteArray &data) override;
    std::optional<QByteArray> readRaw(const QStringList &path,
                                      bool relaxed = false,
                                      bool mapped = false) override;
    // Throws ZqFileError when the area folder cannot be listed; empty, after a warning, without a folder.
    QStringList zqStorageClientIdList(bool assets = false) override;

private:
    // The library folder's local path, after the checks above.
    QString checkedRoot();

    struct Identity {
        QString path;
        dev_t device = 0;
        ino_t inode = 0;
    };

    std::mutex m_identityLock;
    std::optional<Identity> m_identity;
    bool m_reportedGone = false;
};
