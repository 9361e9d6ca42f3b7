// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqJsonValue.h"
#include "model/AssetInfo.h"

#include <QString>

#include <map>

// The change-line side of a library copy: which stored files the changes still name, and the changes as
// the copy writes them. Stateless; any thread.

// "<client id>.<index>": one stored asset file of the source.
QString zqAssetReferenceKey(const AssetInfo &asset);

// Referenced assets by reference key; a plain string order, so "k3.10" comes before "k3.2".
using CopyAssetReferences = std::map<QString, AssetInfo>;

// Adds what the "asset" and "assetOriginal" texts of the changes name; a later reference to the same
// file replaces an earlier one. Values that are no reference are passed over.
void collectCopyAssetReferences(const ZqJsonValue::Array &changes, CopyAssetReferences &references);

// Drops "assetExtraction", "busy" and "net": what one machine computes for itself (an extraction or an
// import under way, the net amount) and must not reach another through a copy.
void zqDropPerMachineKeys(ZqJsonValue::Object &change);

// A change as the copy writes it: the per-machine keys are dropped, and each asset reference names the copied
// file (newAssetUrls, by reference key), or is null when the file could not be copied: a null clears the
// document's file when the change is read, while a dropped key would leave the file an earlier change named.
// A line that is no object, and values that are no reference, stay as they are.
ZqJsonValue rewriteCopyChange(const ZqJsonValue &change, const std::map<QString, QString> &newAssetUrls);
ZqJsonValue::Array rewriteCopyChanges(const ZqJsonValue::Array &changes,
                                      const std::map<QString, QString> &newAssetUrls);
