// SPDX-License-Identifier: AGPL-3.0-or-later
#include "create/ZqStrippedCopy.h"

#include "create/LibraryCopyChanges.h"
#include "create/LibraryCopyFolder.h"
#include "create/LibraryCopyStorage.h"
#include "foundation/UserFacingError.h"
#include "foundation/ZqDistributedPath.h"
#include "foundation/ZqHelpLink.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqUid.h"
#include "library/ZqStorageError.h"
#include "model/AssetInfo.h"
#include "model/DocumentSchema.h"
#include "model/RecordJson.h"
#include "model/RecordLookup.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"
#include "sync/SyncInitialTransaction.h"

namespace
{

// Builds a fresh library from the live records of a context, with one transaction in place of
// their history. zqCreateStrippedCopy prepares a folder and its info file, then lets StrippedCopy
// turn the records into JSON changes. While doing so, StrippedCopy stores the documents' files
// again and points the changes at the new references. The changes are then written as the
// transaction, tied to the info file's checksum, and the folder is committed last. The asset index
// and the summary counts are shared by all the files of one run.
class StrippedCopy
{
public:
    // Keeps references to the storage, the loader and the control, so these must outlive the
    // object; only the client id is held by value.
    StrippedCopy(LibraryCopyStorage &target,
                 QString clientId,
                 const CopyAssetLoader &loadAsset,
                 const LibraryCopyControl &control)
        : m_target(target)
        , m_clientId(std::move(clientId))
        , m_loadAsset(loadAsset)
        , m_control(control)
    {
    }

    // Stores the file again as the client's next asset; the new reference, or none (counted, logged)
    // when it cannot be loaded or written.
    std::optional<QString> copyAsset(const QString &reference, const QString &documentUid)
    {
        std::optional<AssetInfo> asset = assetInfoFromAssetUrl(reference);
        // The loader is asked only for a reference that parses. It runs outside the try block
        // below, so an exception from it ends the whole copy, whereas an empty result just skips
        // this file.
        std::optional<QByteArray> bytes = asset ? m_loadAsset(reference) : std::nullopt;
        if (asset && bytes) {
            try {
                // The new reference is the old asset info with client and index replaced, so both
                // must be set before assetUrl() is taken and must match the path written below.
                asset->clientId = m_clientId;
                asset->index = m_nextIndex;
                const std::optional<QString> path = zqDistributedRelativePath(QStringLiteral("assets"),
                                                                              m_clientId,
                                                                              m_nextIndex,
                                                                              m_target.fileExtension());
                if (!path)
                    throw ZqStorageError(ZqStorageError::Case::pathEmpty);
                m_target.write(path->split(QLatin1Char('/')), *bytes);
                // Advances only after the write went through, so a failed file leaves no gap in
                // the numbers. If a first document stores 0 and 1 and the second one's file fails,
                // the second one's original still gets 2.
                ++m_nextIndex;
                ++m_summary.assetsCopied;
                return asset->assetUrl();
            } catch (const std::exception &error) {
                zqLogUserWarn(QStringLiteral("Copy library: The file of document ") + documentUid
                              + QStringLiteral(" could not be written: ") + zqDescribe(error));
            }
        } else {
            zqLogUserWarn(QStringLiteral("Copy library: The file of document ") + documentUid
                              + QStringLiteral(" is missing or damaged, the document is copied without it."),
                          zqHelpLinkUserInfo(QStringLiteral("errnotfound")));
        }
        ++m_summary.assetsSkipped;
        return std::nullopt;
    }

    // Turns the records into full changes and, as a side effect, writes the documents' files to
    // the target, so those are on disk before the transaction that refers to them.
    ZqJsonValue::Array collect(ManagedObjectContext &records, bool stripOriginalAssets)
    {
        ZqJsonValue::Array changes;
        // Blocks until the block has run on the context's queue; that is why the block may fill
        // the local array and the counters by reference.
        records.performAndWait([&] {
            const QList<BaseSchema> fetched =
                fetchBaseRecordsAndWait(records, Predicate::fromFormat(QStringLiteral("deleted_ <> TRUE")));
            qint64 done = 0;
            for (const BaseSchema &record : fetched) {
                std::optional<ZqJsonValue> json = zqRecordJson(record.object());
                // A record without usable JSON is passed over and not counted as copied, but still
                // reported to the control so that progress and cancelling keep working.
                if (!json || !json->isObject() || json->object().empty()) {
                    m_control.advance(done, fetched.size());
                    continue;
                }
                ZqJsonValue::Object change = json->object();
                zqDropPerMachineKeys(change);
                if (record.object()->entity().name() == QLatin1String(DocumentSchema::entityName)) {
                    const DocumentSchema document(record.object());
                    // Both old references go first: if a file cannot be stored again, its key is
                    // then absent instead of naming a file the new library does not hold.
                    change.erase(QStringLiteral("asset"));
                    change.erase(QStringLiteral("assetOriginal"));
                    if (!document.asset().isEmpty()) {
                        if (const std::optional<QString> copied = copyAsset(document.asset(), document.uid()))
                            change.emplace(QStringLiteral("asset"), *copied);
                    }
                    // The original is stored under a number of its own, even when its reference
                    // equals that of the document's file.
                    if (!stripOriginalAssets && !document.assetOriginal().isEmpty()) {
                        if (const std::optional<QString> copied =
                                copyAsset(document.assetOriginal(), document.uid()))
                            change.emplace(QStringLiteral("assetOriginal"), *copied);
                    }
                }
                changes.push_back(ZqJsonValue(std::move(change)));
                ++m_summary.recordsCopied;
                m_control.advance(done, fetched.size());
            }
        });
        return changes;
    }

    const LibraryCopySummary &summary() const { return m_summary; }

private:
    LibraryCopyStorage &m_target;
    QString m_clientId;
    const CopyAssetLoader &m_loadAsset;
    const LibraryCopyControl &m_control;
    qint64 m_nextIndex = 0;
    LibraryCopySummary m_summary;
};

} // namespace

LibraryCopySummary zqCreateStrippedCopy(ManagedObjectContext &records,
                                        const CopyAssetLoader &loadAsset,
                                        const QUrl &destination,
                                        const std::optional<QUrl> &source,
                                        const ZqStrippedCopyOptions &options,
                                        const LibraryCopyControl &control)
{
    try {
        LibraryCopyFolder folder(destination, source);
        LibraryCopyStorage target(folder.url());
        // Set before anything is stored, because copyAsset takes the extension from the target
        // when it builds its paths.
        target.setFileExtension(QStringLiteral(".dat"));
        target.writeReadme();
        // Fresh ids make the copy a library of its own, with the new client as the owner of the
        // transaction and the assets.
        const QString workspaceId = zqNewUID();
        const QString clientId = zqNewUID();
        // The info file has to exist before the transaction, which carries this checksum. The
        // password is handed over here, ahead of the first asset written by collect.
        const QString infoChecksum = target.createInfoFile(workspaceId, clientId, options.password);
        StrippedCopy copy(target, clientId, loadAsset, control);
        const ZqJsonValue::Array changes = copy.collect(records, options.stripOriginalAssets);
        // Index 0 makes this the client's first transaction. Assets count from 0 separately, under
        // their own folder name.
        const std::optional<QStringList> path = target.transactionFilePath(clientId, 0);
        if (!path)
            throw ZqStorageError(ZqStorageError::Case::pathEmpty);
        target.write(*path, transactionInitalChanges(changes, infoChecksum));
        // Last chance to cancel: after the commit the copy stands at the destination.
        control.throwIfCancelled();
        folder.commit();
        LibraryCopySummary summary = copy.summary();
        // All changes went into a single transaction, whatever the number of records.
        summary.transactionsCopied = 1;
        if (summary.assetsSkipped > 0)
            zqLogUserWarn(
                QStringLiteral("Copy library: %1 file(s) were left out.").arg(summary.assetsSkipped),
                zqHelpLinkUserInfo(QStringLiteral("errnotfound")));
        return summary;
    } catch (const std::exception &error) {
        zqLogError(QStringLiteral("Failed to create stripped copy at ") + destination.toLocalFile()
                   + QStringLiteral(": ") + zqDescribe(error));
        throw;
    }
}
