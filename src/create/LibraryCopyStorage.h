// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "library/ZqStorageSystem.h"

#include <QSet>
#include <QString>

// The storage of a library copy while it is written into its own folder (LibraryCopyFolder), which nobody
// reads before the copy is complete: each file is written once in place, without the temporary file and
// the flush that a file of a shared library needs; the folder's commit makes them all durable in one go
// before it moves the folder to its destination. A copy of a million files would otherwise wait for a
// million flushes. Refuses to replace a file. One thread at a time.
class LibraryCopyStorage : public ZqStorageSystem
{
public:
    using ZqStorageSystem::ZqStorageSystem;

    // Throws ZqFileError, also when a file is at the path already.
    void zqWrite(const QStringList &path, const QByteArray &data) override;

private:
    QSet<QString> m_folders;
};
