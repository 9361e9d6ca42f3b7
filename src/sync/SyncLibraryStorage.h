#pragma once

#include "sync/SyncInfoFile.h"

#include <QByteArray>
#include <QString>

#include <optional>

// What the status loader reads from a library folder: the library's storage implements it (and seals and
// opens files for an encrypted library), tests give a folder of their own. Calls come from the thread that
// loads the status.
class SyncLibraryStorage
{
public:
    struct TransactionFile {
        QString checksum;   // digest text of the bytes as stored (sealed when encrypted)
        QByteArray content; // the plain bytes
    };

    virtual ~SyncLibraryStorage() = default;

    // The digest text of the stored bytes of "info.json"; nullopt when it cannot be read.
    virtual std::optional<QString> infoChecksum() const = 0;

    // The decoded "info.json"; throws when it cannot be read or decoded.
    virtual SyncInfoFile decodeInfoFile() const = 0;

    // The client's transaction file `index`; nullopt when it does not exist; throws when it cannot be read
    // or opened.
    virtual std::optional<TransactionFile> readTransactionFile(const QString &clientId,
                                                               qint64 index) const = 0;
};
