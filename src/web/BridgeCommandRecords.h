// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqJsonValue.h"

#include <QString>

#include <optional>

// The values of the page's commands that have a fixed shape. fromJson() throws BridgError invalidData
// ("Decoding error: ...") for a missing required key or one of the wrong JSON type; unknown keys are
// ignored. toJson() leaves out an absent optional field. Plain values; any thread.

// "ready": the web app has started; its handlers only log it.
struct BridgeOnReadyInfo {
    qint64 version = 0;
    QString app;

    static BridgeOnReadyInfo fromJson(const ZqJsonValue &value);
    ZqJsonValue::Object toJson() const;
    friend bool operator==(const BridgeOnReadyInfo &, const BridgeOnReadyInfo &) = default;
};

// "openUrl": a URL (of a file, say) the page asks the application to open.
struct BridgeOnOpenUrlInfo {
    QString url;

    static BridgeOnOpenUrlInfo fromJson(const ZqJsonValue &value);
    ZqJsonValue::Object toJson() const;
    friend bool operator==(const BridgeOnOpenUrlInfo &, const BridgeOnOpenUrlInfo &) = default;
};

// "openAsset": the asset reference of a stored document file the page asks the application to open. Kept
// apart from BridgeOnOpenUrlInfo although of the same shape: each command owns its record.
struct BridgeOnOpenAssetInfo {
    QString url;

    static BridgeOnOpenAssetInfo fromJson(const ZqJsonValue &value);
    ZqJsonValue::Object toJson() const;
    friend bool operator==(const BridgeOnOpenAssetInfo &, const BridgeOnOpenAssetInfo &) = default;
};

// "selectTreeItem": the source-tree item to select; type ("categories", "contacts", ...) may be absent or
// null, alt is passed on to the log line only.
struct BridgeOnSelectTreeItemInfo {
    QString id;
    std::optional<QString> type;
    bool alt = false;

    static BridgeOnSelectTreeItemInfo fromJson(const ZqJsonValue &value);
    ZqJsonValue::Object toJson() const;
    friend bool operator==(const BridgeOnSelectTreeItemInfo &, const BridgeOnSelectTreeItemInfo &) = default;
};
