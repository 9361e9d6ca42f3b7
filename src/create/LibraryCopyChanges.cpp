// SPDX-License-Identifier: AGPL-3.0-or-later
#include "create/LibraryCopyChanges.h"

#include <array>

namespace
{

// Finds the asset references in change lines and rewrites the lines for a copy.
// collectCopyAssetReferences() gathers the references under their keys, and rewriteCopyChange()
// looks up the new addresses under the same keys. Both use assetKeys, referenceIn() and
// zqAssetReferenceKey(), so that they agree on what a reference is; a key known to one side alone
// would lose files.
const std::array<QString, 2> assetKeys = {QStringLiteral("asset"), QStringLiteral("assetOriginal")};
const std::array<QString, 3> perMachineKeys = {
    QStringLiteral("assetExtraction"),
    QStringLiteral("busy"),
    QStringLiteral("net"),
};

std::optional<AssetInfo> referenceIn(const ZqJsonValue *value)
{
    if (!value || !value->isString())
        return std::nullopt;
    return assetInfoFromAssetUrl(value->toString());
}

} // namespace

QString zqAssetReferenceKey(const AssetInfo &asset)
{
    return asset.clientId + u'.' + QString::number(asset.index);
}

void collectCopyAssetReferences(const ZqJsonValue::Array &changes, CopyAssetReferences &references)
{
    for (const ZqJsonValue &change : changes) {
        if (!change.isObject())
            continue;
        for (const QString &key : assetKeys) {
            // A missing key, a value that is no text and a text that is no asset address all give
            // no reference here. Client "k3" with index 10 is stored under "k3.10".
            if (const std::optional<AssetInfo> asset = referenceIn(change.find(key)))
                references.insert_or_assign(zqAssetReferenceKey(*asset), *asset);
        }
    }
}

void zqDropPerMachineKeys(ZqJsonValue::Object &change)
{
    for (const QString &key : perMachineKeys)
        change.erase(key);
}

ZqJsonValue rewriteCopyChange(const ZqJsonValue &change, const std::map<QString, QString> &newAssetUrls)
{
    if (!change.isObject())
        return change;
    // Works on a copy of the object, so the source's change stays as it was read.
    ZqJsonValue::Object object = change.object();
    zqDropPerMachineKeys(object);
    for (const QString &key : assetKeys) {
        const auto found = object.find(key);
        // An absent key stays absent: adding it as null would clear a file that an earlier change
        // gave the document.
        if (found == object.end())
            continue;
        const std::optional<AssetInfo> asset = referenceIn(&found->second);
        if (!asset)
            continue;
        const auto copied = newAssetUrls.find(zqAssetReferenceKey(*asset));
        // With only "k3.2" in the map, a reference to k3.2 becomes its new address and one to
        // k3.10 becomes null.
        found->second = copied == newAssetUrls.end() ? ZqJsonValue::null() : ZqJsonValue(copied->second);
    }
    return ZqJsonValue(std::move(object));
}

ZqJsonValue::Array rewriteCopyChanges(const ZqJsonValue::Array &changes,
                                      const std::map<QString, QString> &newAssetUrls)
{
    ZqJsonValue::Array rewritten;
    rewritten.reserve(changes.size());
    // Gives one line for each line, in the same order, so a later change still overrides an
    // earlier one.
    for (const ZqJsonValue &change : changes)
        rewritten.push_back(rewriteCopyChange(change, newAssetUrls));
    return rewritten;
}
