// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqJsonValue.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// The values the application sends to the page as event payloads and REST bodies. toJson() always writes
// the required fields (empty texts and arrays included) and cannot fail; fromJson() reads the same keys and
// throws BridgError invalidData ("Decoding error: ...") for a missing key or a wrong JSON type, ignoring
// unknown keys. Plain values; any thread.

// The environment: body of GET /env and value of the event "updateEnv".
struct BridgeEnvResponse {
    QString did;
    QString cid;
    QString currencyCode;
    QString locale;
    QString language;
    QString region;
    QString decimalSeparator;
    QString groupingSeparator;
    qint64 firstDayOfWeek = 0;
    bool uses24HourClock = false;
    bool appearanceIsLiquidGlass = false;
    QString appearanceMode;
    QMap<QString, QString> systemColors;

    static BridgeEnvResponse fromJson(const ZqJsonValue &value);
    ZqJsonValue::Object toJson() const;
    friend bool operator==(const BridgeEnvResponse &, const BridgeEnvResponse &) = default;
};

// Value of the event "updateHistory": the uid of the document whose history is shown.
struct BridgeEmitUpdateHistoryInfo {
    QString id;

    static BridgeEmitUpdateHistoryInfo fromJson(const ZqJsonValue &value);
    ZqJsonValue::Object toJson() const;
    friend bool operator==(const BridgeEmitUpdateHistoryInfo &,
                           const BridgeEmitUpdateHistoryInfo &) = default;
};

// Value of the event "dashboardSelectionChanged": uids of the current and the previous selection; the key
// "title" is left out when there is none, and a null title reads as none.
struct BridgeEmitDashboardSelectionChangedInfo {
    QStringList items;
    QStringList itemsPrevious;
    std::optional<QString> title;

    static BridgeEmitDashboardSelectionChangedInfo fromJson(const ZqJsonValue &value);
    ZqJsonValue::Object toJson() const;
    friend bool operator==(const BridgeEmitDashboardSelectionChangedInfo &,
                           const BridgeEmitDashboardSelectionChangedInfo &) = default;
};

// Value of the event "ready": the start-up facts of the application.
struct NativeInfo {
    QString osVersion;
    QString clientId;
    QString deviceId;

    static NativeInfo fromJson(const ZqJsonValue &value);
    ZqJsonValue::Object toJson() const;
    friend bool operator==(const NativeInfo &, const NativeInfo &) = default;
};
