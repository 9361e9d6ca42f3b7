// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The folder a library copy is written into: made beside the destination under a name of its own and
// moved to the destination whole by commit(), so that a copy that fails or is cancelled half way leaves
// nothing at the destination that looks like a library. Without commit() the destructor removes it. Any
// thread but the main one for a large copy (removing it walks every file).
class LibraryCopyFolder
{
public:
    // Throws ZqLibraryCreateError for a destination that is no local folder, or that is the source, holds
    // it or lies inside it (links resolved), and ZqStorageError(fileExists) when something is at the
    // destination already; then nothing was made. Throws ZqStorageError(writeFailed) when the folder
    // cannot be made.
    LibraryCopyFolder(const QUrl &destination, const std::optional<QUrl> &source);
    ~LibraryCopyFolder();
    LibraryCopyFolder(const LibraryCopyFolder &) = delete;
    LibraryCopyFolder &operator=(const LibraryCopyFolder &) = delete;

    // Where the copy is written until it is committed.
    QUrl url() const { return QUrl::fromLocalFile(m_staging); }

    // Flushes the written copy to the disk and moves it to the destination; never replaces an item that
    // appeared there meanwhile (ZqStorageError(fileExists)). Throws ZqFileError when the flush fails.
    void commit();

private:
    QString m_destination;
    QString m_staging;
    bool m_committed = false;
};
