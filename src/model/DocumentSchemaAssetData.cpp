// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/UserFacingError.h"
#include "foundation/ZqHelpLink.h"
#include "foundation/ZqLogger.h"
#include "model/AssetContent.h"
#include "model/AssetInfo.h"
#include "model/DocumentSchema.h"
#include "model/ZqAssetCache.h"
#include "model/ZqAssetLoadingTracker.h"
#include "model/ZqDocumentLibrary.h"

#include <exception>

namespace
{

// Turns the asset reference a document holds into verified plain bytes, and reads or sets the
// loading state of that reference. The eager and the lazy reader both end in zqAssetToData(),
// which tries the library's cache, then parses the reference, asks the tracker about the stored
// file when lazy, reads through the library and compares the checksum. Loading states live in the
// shared tracker under the reference text, not in the record.
void logNotFound(const QString &message)
{
    zqLogUserWarn(message, zqHelpLinkUserInfo(QStringLiteral("errnotfound")));
}

// The stored file of the reference, when the storage can name it. A refusal only means the lazy check
// cannot look at the file; the read itself then reports the problem.
std::optional<QUrl> storedFileUrl(ZqDocumentLibrary &library, const QStringList &components)
{
    // An exception ends here as none, the same answer as for a storage without a path, so the
    // caller skips the lazy check and goes on to the read.
    try {
        if (const std::optional<QString> path = library.storageFilePath(components))
            return QUrl::fromLocalFile(*path);
    } catch (const std::exception &error) {
        zqLogDebug(QStringLiteral("#files no storage path for asset: ") + zqDescribe(error));
    }
    return std::nullopt;
}

const QStringList &keyPathsAsset()
{
    static const QStringList keys{QStringLiteral("asset")};
    return keys;
}

} // namespace

std::optional<QByteArray> DocumentSchema::zqAssetToData(const std::optional<QString> &asset, bool lazy) const
{
    if (!asset || asset->isEmpty())
        return std::nullopt;
    // Refers into the caller's optional; the temporary that zqAssetData() passes lives until the
    // call returns.
    const QString &text = *asset;
    // Holding the shared pointer keeps this library alive to the end of the read, even if another
    // becomes current meanwhile.
    const std::shared_ptr<ZqDocumentLibrary> library = zqCurrentDocumentLibrary();
    if (!library)
        return std::nullopt;
    // Bytes stored by this process are known to be right: no parse, no check, no state change.
    if (std::optional<QByteArray> cached = library->assetCache().data(text))
        return cached;

    const std::optional<AssetInfo> info = assetInfoFromAssetUrl(text);
    if (!info) {
        zqLogUserWarn(QStringLiteral("Invalid asset info for asset: ") + text);
        return std::nullopt;
    }
    if (!library->hasStorage()) {
        logNotFound(QStringLiteral("Error reading asset data for asset: ") + text);
        return std::nullopt;
    }
    const QStringList components = zqAssetFileComponents(*info, library->storageFileExtension());
    const std::shared_ptr<ZqAssetLoadingTracker> tracker = zqAssetLoadingTracker();
    if (lazy && !components.isEmpty()) {
        if (const std::optional<QUrl> fileUrl = storedFileUrl(*library, components)) {
            // True ends the call before any read; false falls through to the same blocking read
            // and checksum as an eager call.
            if (tracker->checkAndStartDownload(*fileUrl, text))
                return std::nullopt;
        }
    }

    std::optional<QByteArray> data;
    try {
        data = library->zqReadDecrypted(components, false, true);
    } catch (const std::exception &error) {
        logNotFound(QStringLiteral("Error reading data for asset: ") + text + QStringLiteral(", error: ")
                    + zqDescribe(error) + QStringLiteral("."));
        return std::nullopt;
    }
    if (!data) {
        logNotFound(QStringLiteral("Error reading asset data for asset: ") + text);
        return std::nullopt;
    }
    // The checksum is of the plain bytes, so a verified result is the plain content, never a sealed box.
    if (!zqVerifyAssetChecksum(*data, info->checksum)) {
        zqLogUserWarn(QStringLiteral("Checksum mismatch for asset: ") + text,
                      zqHelpLinkUserInfo(QStringLiteral("errchecksum")));
        return std::nullopt;
    }
    // Reached only after the checksum matched; a failed read or a mismatch returns earlier and
    // leaves the tracker untold.
    tracker->loadSucceeded(text);
    return data;
}

std::optional<QByteArray> DocumentSchema::zqAssetData() const
{
    return zqAssetToData(zqAsset(), false);
}

std::optional<QByteArray> DocumentSchema::zqAssetDataLazy() const
{
    return zqAssetToData(zqAsset(), true);
}

ZqAssetLoadingState DocumentSchema::zqAssetLoadingState() const
{
    const std::optional<QString> reference = zqAsset();
    if (!reference || reference->isEmpty())
        return ZqAssetLoadingState::ready;
    return zqAssetLoadingTracker()->state(*reference);
}

// Sets no attribute, so refusesWrite() is not asked and a locked document's state can still
// change.
void DocumentSchema::setZqAssetLoadingState(ZqAssetLoadingState state)
{
    const std::optional<QString> reference = zqAsset();
    if (!reference || reference->isEmpty())
        return;
    zqAssetLoadingTracker()->setState(*reference, state);
}

const QStringList &DocumentSchema::keyPathsForValuesAffectingZqAssetData()
{
    return keyPathsAsset();
}

const QStringList &DocumentSchema::keyPathsForValuesAffectingZqAssetDataLazy()
{
    return keyPathsAsset();
}

// Covers a change of reference only: a new tracker state for the same reference leaves `asset` as
// it was, so observers of this key must follow the tracker too.
const QStringList &DocumentSchema::keyPathsForValuesAffectingZqAssetLoadingState()
{
    return keyPathsAsset();
}
