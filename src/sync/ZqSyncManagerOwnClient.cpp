// SPDX-License-Identifier: AGPL-3.0-or-later
// A per-machine folder copied to a second computer (a home restored from a backup, a cloned virtual
// machine) brings this machine's client id along: both computers would write into one client folder and
// neither would ever read what the other wrote there. The per-machine folder remembers the last file this
// machine wrote; a file of the client beyond it is another computer's, and this machine takes a client id
// of its own and reads the old client's files from there on like any other client's.

#include "foundation/ZqJSONString.h"
#include "foundation/ZqJsonParser.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqUid.h"
#include "library/ZqLibraryFileIO.h"
#include "library/ZqStorage.h"
#include "sync/ZqSyncManager.h"
#include "sync/ZqSyncManagerPrivate.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace
{

const QString clientKey = QStringLiteral("client");
const QString indexKey = QStringLiteral("index");
const QString checksumKey = QStringLiteral("checksum");

} // namespace

void ZqSyncManagerPrivate::loadOwnWrites()
{
    QFile file(ownWritesPath);
    if (!file.open(QIODevice::ReadOnly))
        return; // none written yet, or a folder from before this record was kept
    const std::optional<ZqJsonValue> parsed = ZqJsonParser::parse(file.readAll());
    const ZqJsonValue *client = parsed ? parsed->find(clientKey) : nullptr;
    const ZqJsonValue *index = parsed ? parsed->find(indexKey) : nullptr;
    const ZqJsonValue *checksum = parsed ? parsed->find(checksumKey) : nullptr;
    if (!client || !client->isString() || !index || !index->toInt64() || !checksum || !checksum->isString()) {
        zqLogWarning(QStringLiteral("#sync the record of this machine's last written file does not decode"));
        return;
    }
    // A record of an earlier client (before a rebuild) says nothing about this one.
    if (client->toString() != config.localClientId)
        return;
    lastOwnWrite = OwnWrite{*index->toInt64(), checksum->toString()};
}

std::optional<ZqSyncManagerPrivate::OwnWrite> ZqSyncManagerPrivate::noteOwnWrite(qint64 index,
                                                                                 const QString &checksum)
{
    std::optional<OwnWrite> before;
    {
        std::lock_guard guard(statusLock);
        before = lastOwnWrite;
    }
    // The record only ever rises: a write again at a lower index (a status that lagged behind the files
    // of a killed run) must not make the later files look like another computer's.
    if (!before || before->index < index)
        storeOwnWrite(OwnWrite{index, checksum});
    return before;
}

void ZqSyncManagerPrivate::restoreOwnWrite(const std::optional<OwnWrite> &before)
{
    std::optional<OwnWrite> current;
    {
        std::lock_guard guard(statusLock);
        current = lastOwnWrite;
    }
    if ((current ? current->index : -1) != (before ? before->index : -1))
        storeOwnWrite(before);
}

void ZqSyncManagerPrivate::storeOwnWrite(const std::optional<OwnWrite> &record)
{
    {
        std::lock_guard guard(statusLock);
        lastOwnWrite = record;
    }
    try {
        if (!record) {
            QFile::remove(ownWritesPath);
            return;
        }
        const ZqJsonValue::Object fields{{clientKey, ZqJsonValue(config.localClientId)},
                                         {indexKey, ZqJsonValue(static_cast<long long>(record->index))},
                                         {checksumKey, ZqJsonValue(record->checksum)}};
        zqWritePrivateFileAtomically(ownWritesPath, zqJSONStringUtf8(ZqJsonValue(fields), false));
    } catch (const std::exception &error) {
        // Without the record the next start cannot tell this machine's files from a copy's: it then takes
        // a client of its own, which costs nothing but a second folder.
        zqLogWarning(QStringLiteral("#sync could not record the last written file: ")
                     + QString::fromUtf8(error.what()));
    }
}

bool ZqSyncManagerPrivate::isOwnWrite(qint64 index) const
{
    std::lock_guard guard(statusLock);
    // A folder from before the record was kept: its files count as this machine's, as they always did.
    return !lastOwnWrite || index <= lastOwnWrite->index;
}

bool ZqSyncManager::takeOwnClientIfShared()
{
    waitUntilWritten();
    qint64 next = 0;
    {
        std::lock_guard guard(d->statusLock);
        next = d->status.localIndex;
    }
    bool shared = d->sharedClientFound.exchange(false);
    if (!shared && d->storage) {
        const std::optional<QStringList> path =
            d->storage->transactionFilePath(d->config.localClientId, next);
        shared = path && QFileInfo::exists(d->storage->fileURL(*path).toLocalFile()) && !d->isOwnWrite(next);
    }
    if (!shared)
        return false;

    const QString old = d->config.localClientId;
    const QString fresh = zqNewUID();
    {
        std::lock_guard guard(d->statusLock);
        SyncStatus &status = d->status;
        // The old client's files from the first one this machine did not write on are read as another
        // client's, chained to the last one it wrote.
        qint64 firstForeign = status.localIndex;
        std::optional<QString> chain = status.localPreviousHash;
        if (d->lastOwnWrite && d->lastOwnWrite->index + 1 > firstForeign) {
            firstForeign = d->lastOwnWrite->index + 1;
            chain = d->lastOwnWrite->checksum;
        }
        status.remoteClientIndex[old] = firstForeign;
        if (!status.remoteClientHash)
            status.remoteClientHash.emplace();
        if (chain)
            (*status.remoteClientHash)[old] = *chain;
        status.localClientId = fresh;
        status.localIndex = 0;
        status.localPreviousHash = d->storage ? d->storage->infoChecksum() : std::nullopt;
        status.localAssetIndex = 0;
        d->lastOwnWrite.reset();
        d->config.localClientId = fresh;
    }
    const QString folder = d->libraryUrl.toLocalFile();
    const QString base = folder.endsWith(u'/') ? folder : folder + u'/';
    d->config.localChangesFolderUrl =
        QUrl::fromLocalFile(base + QStringLiteral("transactions/") + fresh + u'/');
    d->config.localFilesFolderUrl = QUrl::fromLocalFile(base + QStringLiteral("assets/") + fresh + u'/');
    zqLogUser(QStringLiteral("Sync: another computer writes this computer's changes folder %1 (a copied "
                             "home folder?). This computer now syncs as %2 and reads the other's changes.")
                  .arg(old, fresh));
    // Changes kept back because the folder was found taken go out under the new client.
    if (pendingRecordCount() > 0) {
        writeTransaction({}, QDateTime::currentSecsSinceEpoch());
        waitUntilWritten();
    }
    return true;
}
