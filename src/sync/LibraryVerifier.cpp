// SPDX-License-Identifier: AGPL-3.0-or-later
#include "sync/LibraryVerifier.h"

#include "foundation/UserFacingError.h"
#include "foundation/ZqDistributedPath.h"
#include "foundation/ZqLogger.h"
#include "library/ZqStorage.h"
#include "model/AssetInfo.h"
#include "platform/crypto/ZqSealedBox.h"
#include "sync/SyncTransactionCodec.h"
#include "sync/SyncTransactionFolderReader.h"

#include <QStringList>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

namespace
{

// A walk ends after this many missing numbers in a row; a shorter gap is walked across.
constexpr qint64 missesEndingWalk = 1000;
// The report names at most this many identifiers of each kind.
constexpr qsizetype listedIdentifiers = 20;

// The second code point is a variation selector that asks for the emoji form of the sign.
const QString warningSign = QStringLiteral("\u26A0\uFE0F");

// Client "k3" and number 12 give "k3.12". References and found files both get their keys here,
// which is what lets compareAssetSets() match them.
QString identifier(const QString &clientId, qint64 index)
{
    return clientId + u'.' + QString::number(index);
}

// Calls visit(n) for n = 0, 1, ... until missesEndingWalk numbers in a row were absent; visit answers
// whether file n is present.
void walkNumbers(const std::function<bool(qint64 index)> &visit)
{
    // Any present file resets the count. With only files 0 and 5 present, the gap of four is
    // crossed and the walk ends after number 1005; an empty folder still costs 1,000 visits.
    qint64 misses = 0;
    for (qint64 index = 0; misses < missesEndingWalk; ++index)
        misses = visit(index) ? 0 : misses + 1;
}

void logList(const QString &heading, const QString &itemPrefix, const QSet<QString> &identifiers)
{
    if (identifiers.isEmpty())
        return;
    zqLogUserWarn(heading);
    // A set has no fixed order, so the identifiers are sorted to make reports comparable. The
    // order is that of text: "k3.10" comes before "k3.9".
    QStringList sorted(identifiers.begin(), identifiers.end());
    std::sort(sorted.begin(), sorted.end());
    for (qsizetype i = 0; i < std::min(sorted.size(), listedIdentifiers); ++i)
        zqLogUserWarn(itemPrefix + sorted.at(i));
    // For 25 identifiers, 20 are listed and this line says "5 more".
    if (sorted.size() > listedIdentifiers)
        zqLogUserWarn(QStringLiteral("  ... and %1 more").arg(sorted.size() - listedIdentifiers));
}

} // namespace

// Walks each client's files in number order, checks that every decoded one names the checksum of
// the one before it, and gathers the asset references on the way. Has to run before
// enumerateAssetFiles(), which compares the files with those references.
void verifyTransactions(ZqStorage &storage, LibraryVerificationResult &result)
{
    // When there is no info checksum, a client's first decoded file has nothing to be compared
    // with and its link is not checked.
    const std::optional<QString> libraryChecksum = storage.infoChecksum();
    for (const QString &clientId : storage.zqStorageClientIdList(false)) {
        SyncTransactionFolderReader reader(storage, clientId);
        // Starts again for each client, since every client's files form a chain of their own from
        // the info file.
        std::optional<QString> expectedHash = libraryChecksum;
        walkNumbers([&](qint64 index) {
            const SyncTransactionFolderReader::Entry entry = reader.read(index);
            // Absent means neither a file nor an error. A read error shows that something is
            // there, so it must not count towards the end of the walk.
            if (!entry.file && !entry.readError)
                return false;
            ++result.transactionsChecked;
            if (!entry.transaction) {
                // Present but unreadable, sealed with another key or damaged: counted, and the walk goes on.
                ++result.transactionErrors;
                zqLogUserWarn(QStringLiteral("Verify: Failed to parse transaction ")
                              + identifier(clientId, index) + QStringLiteral(": ")
                              + entry.readError.value_or(entry.decodeError));
                // The expected hash is left alone: with file 4 damaged, file 5 is compared with
                // the checksum of file 3, so a correct link to file 4 is counted as a mismatch
                // too.
                return true;
            }
            const SyncTransactionDescription &transaction = *entry.transaction;
            // A header without a previous hash is not counted as a mismatch.
            if (expectedHash && transaction.header.p && *transaction.header.p != *expectedHash) {
                ++result.hashMismatches;
                zqLogUserWarn(QStringLiteral("Verify: Hash mismatch at ") + identifier(clientId, index));
            }
            // The chain goes on from every file that decodes, one whose own link is wrong included.
            expectedHash = entry.file->checksum;
            collectAssetReferences(transaction.lines, result);
            return true;
        });
    }
}

// Reads the three fields of a change line that can hold an asset URL. Values that are not strings,
// or that do not parse as such a URL, are skipped without being counted. A later reference to the
// same asset replaces the checksum of an earlier one.
void collectAssetReferences(const ZqJsonValue::Array &lines, LibraryVerificationResult &result)
{
    static const QString fields[] = {QStringLiteral("asset"),
                                     QStringLiteral("assetOriginal"),
                                     QStringLiteral("assetExtraction")};
    for (const ZqJsonValue &line : lines) {
        if (!line.isObject())
            continue;
        const ZqJsonValue::Object &change = line.object();
        for (const QString &field : fields) {
            const auto value = change.find(field);
            if (value == change.end() || !value->second.isString())
                continue;
            if (const std::optional<AssetInfo> info = assetInfoFromAssetUrl(value->second.toString()))
                result.assetsReferenced.insert(identifier(info->clientId, info->index), info->checksum);
        }
    }
}

// Reads every numbered asset file, notes it as found and compares the referenced ones with their
// checksum. With no references collected beforehand, every file would end up as an orphan.
void enumerateAssetFiles(ZqStorage &storage, LibraryVerificationResult &result)
{
    const QString extension = storage.fileExtension();
    const std::optional<ZqSymmetricKey> key = storage.encryptionKey();
    for (const QString &clientId : storage.zqStorageClientIdList(true)) {
        walkNumbers([&](qint64 index) {
            const std::optional<QString> relative =
                zqDistributedRelativePath(QStringLiteral("assets"), clientId, index, extension);
            if (!relative)
                return false;
            const QString id = identifier(clientId, index);
            // Stays valid through the checks below, because the references are not changed during
            // this walk.
            const auto referenced = result.assetsReferenced.constFind(id);
            try {
                const std::optional<QByteArray> stored = storage.readRaw(relative->split(u'/'), true, true);
                if (!stored)
                    return false;
                // Noted before the content is checked, so a damaged file counts as a mismatch and
                // not also as missing.
                result.assetsFound.insert(id);
                // Without a reference there is no checksum to compare, so the file is not
                // decrypted; compareAssetSets() will list it as orphaned.
                if (referenced == result.assetsReferenced.constEnd())
                    return true;
                // The reference names the checksum of the opened content, so an encrypted file is
                // opened first. A failure to open it throws and is counted as a read error below.
                const QString actual = ZqStorage::checksum(key ? ZqSealedBox::open(*stored, *key) : *stored);
                if (actual != *referenced) {
                    ++result.assetChecksumMismatches;
                    zqLogUserWarn(QStringLiteral("Verify: Asset checksum mismatch at ") + id
                                  + QStringLiteral(" - expected ") + *referenced + QStringLiteral(", got ")
                                  + actual);
                }
            } catch (const std::exception &error) {
                // The exception may come from the read itself, before the file was noted. It
                // exists all the same, and leaving it out would report it as missing as well.
                result.assetsFound.insert(id);
                ++result.assetReadErrors;
                zqLogUserWarn(QStringLiteral("Verify: Failed to read asset ") + id + QStringLiteral(": ")
                              + zqDescribe(error));
            }
            return true;
        });
    }
}

// With a.1 and a.2 referenced and a.2 and a.3 found, a.1 is missing and a.3 orphaned. Both sets
// are rebuilt from scratch, so a repeated call gives the same result.
void compareAssetSets(LibraryVerificationResult &result)
{
    result.missingAssets.clear();
    result.orphanedAssets = result.assetsFound;
    for (auto reference = result.assetsReferenced.cbegin(); reference != result.assetsReferenced.cend();
         ++reference) {
        if (!result.assetsFound.contains(reference.key()))
            result.missingAssets.insert(reference.key());
        result.orphanedAssets.remove(reference.key());
    }
}

// Kinds of error with a count of zero get no line, and empty identifier lists none either; the
// totals and the closing line are written whatever was found.
void reportVerificationResults(const LibraryVerificationResult &result)
{
    zqLogUser(QStringLiteral("Verify: Checked %1 transactions").arg(result.transactionsChecked));
    const std::pair<qint64, const char *> counted[] = {
        {result.transactionErrors, "transaction(s) could not be parsed"},
        {result.hashMismatches, "hash chain mismatch(es) detected"},
        {result.assetChecksumMismatches, "asset checksum mismatch(es) detected"},
        {result.assetReadErrors, "asset file(s) could not be read"},
    };
    for (const auto &[count, what] : counted) {
        if (count > 0)
            zqLogUserWarn(
                QStringLiteral("Verify: %1 %2 %3").arg(warningSign).arg(count).arg(QLatin1String(what)));
    }
    zqLogUser(QStringLiteral("Verify: Found %1 asset reference(s) in transactions")
                  .arg(result.assetsReferenced.size()));
    zqLogUser(QStringLiteral("Verify: Found %1 asset file(s) in storage").arg(result.assetsFound.size()));
    // Passed only when nothing at all was found wrong, the transactions included.
    if (result.passed())
        zqLogUser(QStringLiteral("Verify: \u2705 Library integrity check passed - all assets accounted for"));
    logList(QStringLiteral("Verify: \u274C %1 missing asset(s):").arg(result.missingAssets.size()),
            QStringLiteral("  Missing: "),
            result.missingAssets);
    logList(QStringLiteral("Verify: %1 %2 orphaned asset(s) (not referenced in transactions):")
                .arg(warningSign)
                .arg(result.orphanedAssets.size()),
            QStringLiteral("  Orphaned: "),
            result.orphanedAssets);
    zqLogUser(QStringLiteral("Verify: Library integrity check completed"));
}

void zqVerifyLibraryIntegrity(ZqStorage *storage)
{
    if (!storage) {
        zqLogUserWarn(QStringLiteral("Verify: Storage is not available"));
        return;
    }
    zqLogUser(QStringLiteral("Verify: Starting library integrity check..."));
    LibraryVerificationResult result;
    try {
        // A throw leaves no partial findings to report: the error line is logged and the report
        // skipped.
        result = zqCheckLibraryIntegrity(*storage);
    } catch (const std::exception &error) {
        zqLogUserWarn(QStringLiteral("Verify: Failed with error: ") + zqDescribe(error));
        return;
    }
    reportVerificationResults(result);
}

// The order is fixed: the references must be known before files are compared with them, and both
// sets must be full before they are compared with each other.
LibraryVerificationResult zqCheckLibraryIntegrity(ZqStorage &storage)
{
    LibraryVerificationResult result;
    verifyTransactions(storage, result);
    enumerateAssetFiles(storage, result);
    compareAssetSets(result);
    return result;
}
