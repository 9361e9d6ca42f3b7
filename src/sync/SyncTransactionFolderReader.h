// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "library/ZqStorage.h"
#include "sync/SyncTransactionCodec.h"

#include <QString>

#include <memory>
#include <optional>

class SyncTransactionFolderReaderPrivate;

// Reads one client's numbered transaction files for a read pass or a check. In a library folder on the
// local disk the client's folder and its number folders are opened once and each file is opened relative
// to its folder's descriptor (no whole path walked per file, no link followed inside the client's
// folder), read with one read into a buffer of its size, and decoded; files read in index order are read
// and decoded ahead, without pause, by a worker per further core while the caller applies the ones before
// (past a missing file one at a time, until the next file there is); the workers wait while the window
// ahead of the caller is full and end with the reader. A file whose worker is held up longer than a file
// takes, the caller reads itself. Other storages, and client folders reached through a link, are read
// through the storage. Logs nothing of its own but the decoder's notes on the lines it left out, once
// for each entry it returns: the caller reports. One thread at a time.
class SyncTransactionFolderReader
{
public:
    // One index's outcome: no file, a file that could not be read, or one read and decoded or not.
    struct Entry {
        std::optional<ZqTransactionFile> file;
        std::optional<QString> readError;
        std::optional<SyncTransactionDescription> transaction;
        QString decodeError;
    };

    SyncTransactionFolderReader(ZqStorage &storage, const QString &clientId);
    ~SyncTransactionFolderReader();
    SyncTransactionFolderReader(const SyncTransactionFolderReader &) = delete;
    SyncTransactionFolderReader &operator=(const SyncTransactionFolderReader &) = delete;

    Entry read(qint64 index);

    // Takes an entry the caller is done with: while the workers read ahead they free it beside the
    // caller, who goes on applying.
    void discard(Entry entry);

private:
    std::unique_ptr<SyncTransactionFolderReaderPrivate> d;
};
