// SPDX-License-Identifier: AGPL-3.0-or-later
#include "create/ZqFullCopy.h"

#include "create/LibraryCopyChanges.h"
#include "create/LibraryCopyFolder.h"
#include "create/LibraryCopyStorage.h"
#include "foundation/UserFacingError.h"
#include "foundation/ZqDistributedPath.h"
#include "foundation/ZqHelpLink.h"
#include "foundation/ZqLogger.h"
#include "library/ZqStorage.h"
#include "library/ZqStorageError.h"
#include "model/AssetContent.h"
#include "platform/crypto/ZqSealedBox.h"
#include "sync/SyncNumberedFileListing.h"
#include "sync/SyncTransactionCodec.h"
#include "sync/SyncTransactionFolderReader.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace
{

// Copies a library in two passes over its transactions. The first gathers asset references and
// notes files that cannot be read or decoded. The assets are then copied under new numbers, which
// fills a map from reference keys to new asset URLs. The second pass reads the transactions again,
// rewrites their changes with that map and chains them by checksum from the new info file. Each
// stage needs the result of the one before, so the order is fixed. The work happens in a
// LibraryCopyFolder that is committed last.
const QString transactionsArea = QStringLiteral("transactions");
const QString assetsArea = QStringLiteral("assets");

// Names a transaction in messages, not on disk: client "c1" and index 12 give "c1.12".
QString fileName(const QString &clientId, qint64 index)
{
    return clientId + u'.' + QString::number(index);
}

// The storage calls take a path as a list of components, so the relative path is split at its
// slashes. Throws pathEmpty when no path can be formed.
QStringList numberedPath(const QString &area, const QString &clientId, qint64 index, const QString &extension)
{
    const std::optional<QString> path = zqDistributedRelativePath(area, clientId, index, extension);
    if (!path)
        throw ZqStorageError(ZqStorageError::Case::pathEmpty);
    return path->split(QLatin1Char('/'));
}

// One client's transaction numbers as listed, with those that cannot be read or decoded.
struct ClientFiles {
    QString clientId;
    std::vector<qint64> indexes;
    // Filled by the first pass in repair mode and consulted by the second, which leaves these
    // numbers out.
    std::set<qint64> damaged;
};

// One object serves one run: the counters, the map and the summary are never reset. It keeps
// references to its arguments, which must outlive it.
class FullCopy
{
public:
    FullCopy(ZqStorage &source, const ZqFullCopyOptions &options, const LibraryCopyControl &control)
        : m_source(source)
        , m_options(options)
        , m_control(control)
    {
    }

    LibraryCopySummary run(const QUrl &destination)
    {
        LibraryCopyFolder folder(destination, m_source.url());
        const SyncInfoFile sourceInfo = m_source.decodeInfoFile();
        LibraryCopyStorage target(folder.url());
        target.setFileExtension(QStringLiteral(".dat"));
        target.writeReadme();
        // Starting from the source's info keeps the workspace. The old encryption block must go,
        // as it belongs to the source's key; a new one is set when a password was chosen.
        SyncInfoFile info = sourceInfo;
        info.apiVersion = ZqStorage::infoFileApiVersion;
        info.encryption.reset();
        if (m_options.password)
            info.encryption = target.createEncryptionInfo(*m_options.password);
        // This checksum is the first link of each client's chain, so the info file must be final
        // before a transaction is encoded.
        const QString infoChecksum = target.writeInfoFile(info);

        for (const QString &clientId : m_source.zqStorageClientIdList(false))
            m_clients.push_back({clientId, zqListNumberedFiles(m_source, transactionsArea, clientId), {}});
        // Transactions count twice because both passes advance once per listed file. Two clients
        // with 10 and 5 files give 30, and the references are added once they are known.
        for (const ClientFiles &client : m_clients)
            m_total += 2 * qint64(client.indexes.size());

        // The scan covers all clients before an asset is copied, since a transaction can be
        // rewritten only when the new URLs exist.
        CopyAssetReferences references;
        for (ClientFiles &client : m_clients)
            collectReferences(client, references);
        zqLogUser(QStringLiteral("Copy library: Found %1 referenced asset(s).").arg(references.size()));
        m_total += qint64(references.size());

        copyAssets(references, target);
        if (m_summary.checksumCorrections > 0)
            zqLogUserWarn(
                QStringLiteral("Copy library: %1 asset(s) had checksum mismatches that were corrected.")
                    .arg(m_summary.checksumCorrections),
                zqHelpLinkUserInfo(QStringLiteral("errchecksum")));
        zqLogUser(QStringLiteral("Copy library: Copied %1 asset(s), skipped %2.")
                      .arg(m_summary.assetsCopied)
                      .arg(m_summary.assetsSkipped));

        for (const ClientFiles &client : m_clients)
            copyTransactions(client, target, infoChecksum);
        // Last chance to cancel: after the commit the copy stands at the destination.
        m_control.throwIfCancelled();
        folder.commit();
        if (m_summary.skipped() > 0)
            zqLogUserWarn(QStringLiteral("Copy library: %1 transaction(s) and %2 asset(s) were skipped.")
                              .arg(m_summary.transactionsSkipped)
                              .arg(m_summary.assetsSkipped),
                          zqHelpLinkUserInfo(QStringLiteral("repair")));
        return m_summary;
    }

private:
    // A file that cannot be read or decoded stops the copy, or in repair mode is left out and counted.
    void damaged(ClientFiles &client, qint64 index, const QString &reason)
    {
        if (!m_options.repairMode)
            throw ZqLibraryCopyError(ZqLibraryCopyError::Case::damagedTransaction,
                                     fileName(client.clientId, index) + QStringLiteral(": ") + reason);
        zqLogUserWarn(QStringLiteral("Copy library: Skipped the damaged transaction ")
                          + fileName(client.clientId, index) + QStringLiteral(": ") + reason,
                      zqHelpLinkUserInfo(QStringLiteral("repair")));
        // Remembered, not yet counted: copyTransactions() adds it to the summary when it reaches
        // this number, so a damaged file counts once.
        client.damaged.insert(index);
    }

    // First pass over one client. It changes nothing in the target; its results are the references
    // and the client's damaged set.
    void collectReferences(ClientFiles &client, CopyAssetReferences &references)
    {
        SyncTransactionFolderReader reader(m_source, client.clientId);
        for (const qint64 index : client.indexes) {
            const SyncTransactionFolderReader::Entry entry = reader.read(index);
            if (entry.transaction)
                collectCopyAssetReferences(entry.transaction->lines, references);
            else if (entry.file || entry.readError)
                damaged(client, index, entry.readError.value_or(entry.decodeError));
            m_control.advance(m_done, m_total);
        }
    }

    // The file's bytes opened with the source key; none for a missing file, and in repair mode for one
    // that cannot be read or opened.
    std::optional<QByteArray> readAsset(const AssetInfo &asset, const QString &key)
    {
        try {
            return m_source.read(
                numberedPath(assetsArea, asset.clientId, asset.index, m_source.fileExtension()),
                true,
                true);
        } catch (const std::exception &error) {
            // Whatever the storage threw is turned into one error that names the asset key and
            // keeps the original reason.
            if (!m_options.repairMode)
                throw ZqLibraryCopyError(ZqLibraryCopyError::Case::unreadableAsset,
                                         key + QStringLiteral(": ") + zqDescribe(error));
            zqLogUserWarn(QStringLiteral("Copy library: Referenced asset ") + key
                              + QStringLiteral(" cannot be read, skipping: ") + zqDescribe(error),
                          zqHelpLinkUserInfo(QStringLiteral("repair")));
            // The caller treats this like a missing file and counts the asset as skipped.
            return std::nullopt;
        }
    }

    void copyAssets(const CopyAssetReferences &references, LibraryCopyStorage &target)
    {
        // Next free number for each client that owns assets; a client not seen before starts at 0.
        std::map<QString, qint64> nextIndex;
        for (const auto &[key, asset] : references) {
            const std::optional<QByteArray> bytes = readAsset(asset, key);
            if (!bytes) {
                ++m_summary.assetsSkipped;
                zqLogUserWarn(QStringLiteral("Copy library: Referenced asset ") + key
                                  + QStringLiteral(" not found, skipping."),
                              zqHelpLinkUserInfo(QStringLiteral("errnotfound")));
                m_control.advance(m_done, m_total);
                // Leaving before a number is taken keeps the new numbering free of gaps. The key
                // also gets no entry in m_newAssetUrls.
                continue;
            }
            AssetInfo copied = asset;
            const AssetContent content = AssetContent::fromData(*bytes);
            // The bytes decide, not the reference: when size or checksum differs, the copied
            // reference takes the values measured from the file.
            if (content.size != asset.size || content.checksum != asset.checksum) {
                zqLogUserWarn(QStringLiteral("Copy library: Asset checksum mismatch at ") + key
                                  + QStringLiteral(", correcting checksum."),
                              zqHelpLinkUserInfo(QStringLiteral("errchecksum")));
                ++m_summary.checksumCorrections;
                copied.size = content.size;
                copied.checksum = content.checksum;
            }
            qint64 &index = nextIndex[asset.clientId];
            // Referenced files 3, 7 and 9 of one client become 0, 1 and 2; if 7 is missing, 9
            // becomes 1.
            copied.index = index++;
            target.write(numberedPath(assetsArea, copied.clientId, copied.index, target.fileExtension()),
                         *bytes);
            // The URL is taken after size, checksum and index have been set on the copy, so that
            // rewritten transactions refer to the file as it was written.
            m_newAssetUrls.emplace(key, copied.assetUrl());
            ++m_summary.assetsCopied;
            m_control.advance(m_done, m_total);
        }
    }

    // Second pass over one client. It relies on the damaged set and on m_newAssetUrls being
    // complete, and starts a chain of its own from the info file's checksum.
    void copyTransactions(const ClientFiles &client, LibraryCopyStorage &target, const QString &infoChecksum)
    {
        const std::optional<ZqSymmetricKey> key = target.encryptionKey();
        SyncTransactionFolderReader reader(m_source, client.clientId);
        QString previousHash = infoChecksum;
        qint64 written = 0;
        std::optional<qint64> lastFound;
        for (const qint64 index : client.indexes) {
            // Gaps show as jumps between listed numbers, which must ascend for this. After 4,
            // finding 8 means 8 - 4 - 1 = 3 missing, reported as 5-7.
            if (lastFound && index > *lastFound + 1) {
                const qint64 missing = index - *lastFound - 1;
                m_summary.transactionsSkipped += missing;
                zqLogUserWarn(
                    QStringLiteral("Copy library: Skipped %1 missing transaction(s) at index %2-%3 for "
                                   "client %4")
                        .arg(missing)
                        .arg(*lastFound + 1)
                        .arg(index - 1)
                        .arg(client.clientId),
                    zqHelpLinkUserInfo(QStringLiteral("repair")));
            }
            // Set before the damaged check, so a damaged file counts as found and is not reported
            // as missing as well.
            lastFound = index;
            if (client.damaged.contains(index)) {
                ++m_summary.transactionsSkipped;
                m_control.advance(m_done, m_total);
                continue;
            }
            const SyncTransactionFolderReader::Entry entry = reader.read(index);
            // The first pass could use this file or has noted it as damaged. If it yields no
            // transaction now, the copy stops, in repair mode too, rather than drop changes whose
            // assets were already gathered.
            if (!entry.transaction)
                throw ZqLibraryCopyError(ZqLibraryCopyError::Case::damagedTransaction,
                                         fileName(client.clientId, index) + QStringLiteral(": ")
                                             + entry.readError.value_or(entry.decodeError));
            const SyncTransactionHeader &header = entry.transaction->header;
            // The chain covers the stored form, as every writer and reader of the library computes it.
            const QByteArray encoded =
                encodeSyncTransaction(rewriteCopyChanges(entry.transaction->lines, m_newAssetUrls),
                                      header.t,
                                      previousHash,
                                      written == 0 ? header.did : std::nullopt,
                                      header.app);
            // Sealed here because the same bytes are needed twice, for the file and for the hash
            // of the next transaction.
            const QByteArray stored = key ? ZqSealedBox::seal(encoded, *key) : encoded;
            // The number is the count written so far, not the source's: files 0, 2 and 5 are
            // written as 0, 1 and 2.
            target.zqWrite(numberedPath(transactionsArea, client.clientId, written, target.fileExtension()),
                           stored);
            // Moves on only after a written file, so the transaction after a skipped one links to
            // the last one really present in the copy.
            previousHash = ZqStorage::checksum(stored);
            ++written;
            m_control.advance(m_done, m_total);
        }
        m_summary.transactionsCopied += written;
        zqLogInfo(QStringLiteral("Copy library: Successfully copied %1 transactions for clientID=%2.")
                      .arg(written)
                      .arg(client.clientId));
    }

    ZqStorage &m_source;
    const ZqFullCopyOptions &m_options;
    const LibraryCopyControl &m_control;
    std::vector<ClientFiles> m_clients;
    // Reference key in the source to asset URL in the copy; holds the assets that were copied.
    std::map<QString, QString> m_newAssetUrls;
    LibraryCopySummary m_summary;
    // Progress shared by all stages; m_total grows in run() before the stage it accounts for.
    qint64 m_done = 0;
    qint64 m_total = 0;
};

} // namespace

LibraryCopySummary zqCreateFullCopy(ZqStorage &source,
                                    const QUrl &destination,
                                    const ZqFullCopyOptions &options,
                                    const LibraryCopyControl &control)
{
    // The temporary FullCopy ends with this expression, so its references to the parameters stay
    // valid throughout.
    try {
        return FullCopy(source, options, control).run(destination);
    } catch (const std::exception &error) {
        zqLogError(QStringLiteral("Failed to create full copy at ") + destination.toLocalFile()
                   + QStringLiteral(": ") + zqDescribe(error));
        // Rethrows the same exception object, so callers can still tell the error types apart
        // after the logging.
        throw;
    }
}
