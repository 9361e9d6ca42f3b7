// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/UserFacingError.h"
#include "foundation/ZqJSONString.h"
#include "foundation/ZqJsonParser.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqThrowException.h"
#include "library/ZqLibraryFileIO.h"
#include "library/ZqStorage.h"
#include "model/ZqDevice.h"
#include "platform/crypto/ZqSealedBox.h"
#include "sync/SyncTransactionCodec.h"
#include "sync/ZqSyncManager.h"
#include "sync/ZqSyncManagerPrivate.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <exception>

namespace
{

QString describe(const std::exception &error)
{
    if (const auto *userFacing = dynamic_cast<const UserFacingError *>(&error))
        return userFacing->message();
    return QString::fromUtf8(error.what());
}

// Bounds the walk over files that an earlier process of this client wrote after its status was saved.
constexpr int maximumTakenIndexes = 100000;

// A write of this client's that was cut short (the process killed mid-write) leaves its hidden temporary
// file in the folder of the file it wrote: "." + file name + "." + random + ".tmp". Other hidden files
// (a sync tool's own temporaries among them) are not ours and stay.
void removeInterruptedWrites(ZqStorage &storage, const QStringList &path)
{
    const QUrl file = storage.fileURL(path);
    const QDir folder = QFileInfo(file.toLocalFile()).absoluteDir();
    static const QRegularExpression leftover(QStringLiteral(R"(^\.[0-9]+(\.dat)?\.[a-z0-9]+\.tmp$)"));
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (leftover.match(name).hasMatch() && !QFile::remove(folder.filePath(name)))
            zqLogWarning(QStringLiteral("#sync could not remove an interrupted write: ") + name);
    }
}

} // namespace

void ZqSyncManager::writeTransaction(const ZqJsonValue::Array &changes, qint64 timestamp)
{
    qint64 number = 0;
    {
        std::lock_guard guard(d->unwrittenLock);
        number = ++d->capturedCount;
        d->captured.push_back({number, timestamp, changes});
    }
    std::weak_ptr<ZqSyncManagerPrivate> weak = d;
    d->writeQueue->addOperation([weak, number] {
        if (const std::shared_ptr<ZqSyncManagerPrivate> manager = weak.lock())
            manager->writeQueued(number);
    });
}

void ZqSyncManagerPrivate::storeSaved()
{
    {
        std::lock_guard guard(unwrittenLock);
        // A save that captured nothing new (a pass's remote merge) leaves the journal as it was last
        // written.
        if (savedThrough == capturedCount)
            return;
        savedThrough = capturedCount;
    }
    updateJournal();
}

void ZqSyncManagerPrivate::updateJournal()
{
    if (journalPath.isEmpty())
        return;
    const std::lock_guard writing(journalLock);
    ZqJsonValue::Array lines;
    qint64 from = 0;
    qint64 through = 0;
    qint64 since = 0;
    bool durable = false;
    {
        std::lock_guard guard(unwrittenLock);
        for (const SyncCapture &capture : captured) {
            if (capture.number > savedThrough)
                break;
            if (capture.changes.empty())
                continue;
            from = from ? from : capture.number;
            since = since ? std::min(since, capture.timestamp) : capture.timestamp;
            through = capture.number;
            lines.insert(lines.end(), capture.changes.begin(), capture.changes.end());
        }
        // The journal is the only copy that outlasts the process of saved records whose transaction file
        // is not on the disk yet. While writes succeed that file follows within moments with an fsync of
        // its own, and until then the journal lasts as long as the store's last commits do (they wait for
        // the disk only at a checkpoint): it is written without waiting for the disk. Records that a
        // failed write keeps wait in the journal alone, so from then on it waits for the disk, also while
        // the next write has taken them out of unwritten to try again.
        durable = failedWriteHeld;
    }
    // Captures are taken from the front and added at the back: the same first and last ones are the same
    // records.
    const bool same = from == journalFrom && through == journalThrough;
    if (same && (journalDurable || !durable))
        return;
    // The file a write replaces or a removal takes away is given back on the write queue: freeing its
    // blocks may wait for the disk, which a save on the main thread must not.
    QString replaced;
    try {
        if (lines.empty()) {
            replaced = zqMoveAsideForRemoval(journalPath);
        } else if (same) {
            zqSyncFile(journalPath);
        } else {
            // With the time of the oldest capture, which the file that takes the records again carries
            // (as the file of a failed write's records does): a journal that outlived their file (a power
            // cut before its removal reached the disk) must not make them newer than the edits since.
            const ZqJsonValue journal(
                ZqJsonValue::Object{{QStringLiteral("time"), ZqJsonValue(since)},
                                    {QStringLiteral("lines"), ZqJsonValue(std::move(lines))}});
            const QByteArray bytes = zqJSONStringUtf8(journal, false);
            if (durable)
                zqWritePrivateFileAtomically(journalPath, bytes);
            else
                replaced = zqWritePrivateFileAtomicallyUnsyncedKeepingOld(journalPath, bytes);
        }
        journalFrom = from;
        journalThrough = through;
        journalDurable = durable || from == 0;
    } catch (const std::exception &error) {
        zqLogWarning(QStringLiteral("#sync could not keep the journal of unwritten changes: ")
                     + describe(error));
    }
    if (!replaced.isEmpty())
        writeQueue->addOperation([replaced] {
            if (!QFile::remove(replaced))
                zqLogWarning(
                    QStringLiteral("#sync could not remove an earlier journal of unwritten changes"));
        });
}

void ZqSyncManagerPrivate::removeEarlierJournals()
{
    if (journalPath.isEmpty())
        return;
    // Replaced journals not yet removed and journal writes cut short, both left by a process that ended.
    const QFileInfo journal(journalPath);
    const QDir folder = journal.absoluteDir();
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (zqIsTemporaryBeside(name, journal.fileName()) && !QFile::remove(folder.filePath(name)))
            zqLogWarning(QStringLiteral("#sync could not remove an earlier journal of unwritten changes"));
    }
}

void ZqSyncManagerPrivate::recoverJournal()
{
    removeEarlierJournals();
    QFile file(journalPath);
    if (!file.exists())
        return;
    std::optional<ZqJsonValue> journal;
    if (file.open(QIODevice::ReadOnly))
        journal = ZqJsonParser::parse(file.readAll());
    // {time, lines}; the journal of an earlier version holds the lines alone, whose time is not known.
    const ZqJsonValue *listed = nullptr;
    std::optional<qint64> since;
    if (journal && journal->isArray()) {
        listed = &*journal;
    } else if (journal && journal->isObject()) {
        const ZqJsonValue *time = journal->find(QStringLiteral("time"));
        since = time ? time->toInt64() : std::nullopt;
        listed = since ? journal->find(QStringLiteral("lines")) : nullptr;
    }
    if (!listed || !listed->isArray()) {
        // Written whole or not at all, so this is damage from outside; nothing in it can be trusted.
        zqLogWarning(QStringLiteral("#sync the journal of unwritten changes does not decode; ignored"));
        return;
    }
    const ZqJsonValue::Array &lines = listed->array();
    if (lines.empty())
        return;
    zqLogInfo(QStringLiteral("#sync %1 saved changes of an earlier run were never written; writing them")
                  .arg(lines.size()));
    const std::lock_guard writing(journalLock);
    std::lock_guard guard(unwrittenLock);
    // Before anything is captured: the earlier run's records stand first, already taken by a write.
    const qint64 number = ++capturedCount;
    savedThrough = number;
    takenThrough = number;
    journalFrom = number;
    journalThrough = number;
    const qint64 captureTime = since.value_or(QDateTime::currentSecsSinceEpoch());
    captured.push_back({number, captureTime, lines});
    unwritten.insert(unwritten.begin(), lines.begin(), lines.end());
    unwrittenSince = captureTime;
    failedWriteHeld = true;
}

void ZqSyncManagerPrivate::writeQueued(qint64 captureNumber)
{
    ZqJsonValue::Array lines;
    qint64 fileTime = 0;
    qint64 through = 0;
    {
        std::lock_guard guard(unwrittenLock);
        if (captureNumber <= takenThrough)
            return;
        // The captures queued meanwhile with the same time go in the same file: one file, one write and
        // one record of it instead of one each. Their own writes then find them taken.
        std::optional<SyncCaptureBatch> batch = syncCaptureBatch(captured, captureNumber);
        if (!batch)
            return;
        lines = std::move(unwritten);
        unwritten.clear();
        lines.insert(lines.end(),
                     std::make_move_iterator(batch->lines.begin()),
                     std::make_move_iterator(batch->lines.end()));
        fileTime = std::min(batch->timestamp, unwrittenSince.value_or(batch->timestamp));
        unwrittenSince.reset();
        through = batch->through;
        takenThrough = through;
    }
    const auto keep = [this, &lines, fileTime] {
        {
            std::lock_guard guard(unwrittenLock);
            unwritten = std::move(lines);
            unwrittenSince = fileTime;
            failedWriteHeld = true;
        }
        updateJournal();
    };

    if (!storage) {
        keep();
        return;
    }
    const std::optional<ZqSymmetricKey> key = storage->encryptionKey();
    if (encrypted && !key) {
        // Never plain files into an encrypted library: the changes wait until it is unlocked.
        zqLogUserWarn(
            QStringLiteral("The library is locked; %1 changes wait to be synced until it is unlocked")
                .arg(lines.size()));
        keep();
        return;
    }

    const QString client = config.localClientId;
    try {
        for (int attempt = 0; attempt < maximumTakenIndexes; ++attempt) {
            qint64 index = 0;
            std::optional<QString> previousHash;
            {
                std::lock_guard guard(statusLock);
                index = status.localIndex;
                previousHash = status.localPreviousHash;
            }
            const std::optional<QStringList> path = storage->transactionFilePath(client, index);
            if (!path)
                throw ZqThrowException(QStringLiteral("No transaction file for index %1").arg(index));
            const std::optional<QString> device =
                index == 0 ? std::optional<QString>(zqCurrentDeviceId()) : std::nullopt;
            const std::optional<QString> app =
                index == 0 ? std::optional<QString>(QStringLiteral("dk")) : std::nullopt;
            const QByteArray encoded = encodeSyncTransaction(lines, fileTime, previousHash, device, app);
            const QByteArray stored = key ? ZqSealedBox::seal(encoded, *key) : encoded;
            // Noted before the file is written: a process killed in between leaves a file this machine
            // still knows as its own.
            const bool ownBefore = isOwnWrite(index);
            const std::optional<OwnWrite> before = noteOwnWrite(index, ZqStorage::checksum(stored));
            if (!storage->zqWriteExclusive(*path, stored)) {
                restoreOwnWrite(before);
                // This client wrote the file in an earlier run whose status never reached the disk: the
                // chain goes on after it.
                const std::optional<QByteArray> existing = storage->readRaw(*path, true);
                if (!existing)
                    throw ZqThrowException(QStringLiteral("Transaction file %1 is taken").arg(index));
                if (!ownBefore) {
                    // Another computer writes under this client id: the changes wait for the next pass,
                    // which gives this machine a client of its own.
                    zqLogWarning(QStringLiteral("#sync transaction %1 of this client was written by another "
                                                "computer; the changes wait for a client id of this one")
                                     .arg(index));
                    sharedClientFound = true;
                    keep();
                    return;
                }
                zqLogInfo(
                    QStringLiteral("#sync transaction %1 exists already, continuing after it").arg(index));
                std::lock_guard guard(statusLock);
                status.localIndex = index + 1;
                status.localPreviousHash = ZqStorage::checksum(*existing);
                continue;
            }
            if (!interruptedWritesRemoved) {
                removeInterruptedWrites(*storage, *path);
                interruptedWritesRemoved = true;
            }
            {
                std::lock_guard written(unwrittenLock);
                while (!captured.empty() && captured.front().number <= through)
                    captured.pop_front();
                failedWriteHeld = false;
            }
            updateJournal();
            std::lock_guard guard(statusLock);
            status.localIndex = index + 1;
            status.localPreviousHash = ZqStorage::checksum(stored);
            if (device) {
                if (!status.clientToDeviceId)
                    status.clientToDeviceId.emplace();
                (*status.clientToDeviceId)[client] = *device;
            }
            for (const ZqJsonValue &line : lines) {
                const ZqJsonValue *uid = line.find(QStringLiteral("_id"));
                if (uid && uid->isString())
                    status.addEntryTransaction(uid->toString(), client, index);
            }
            zqLogUser(QStringLiteral("Synced %1 change%2")
                          .arg(lines.size())
                          .arg(lines.size() == 1 ? QString() : QStringLiteral("s")));
            return;
        }
        throw ZqThrowException(QStringLiteral("Too many transaction files are taken"));
    } catch (const std::exception &error) {
        zqLogWarning(QStringLiteral("Error writing transaction: ") + describe(error));
        zqLogUserWarn(
            QStringLiteral("Changes could not be synced (%1); they are written with the next change")
                .arg(describe(error)));
        keep();
    }
}
