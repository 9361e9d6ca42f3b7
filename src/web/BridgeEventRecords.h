// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/Decimal.h"
#include "foundation/ZqJsonValue.h"

#include <QList>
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

// The sums the dashboard shows for one list of documents, made by the application in decimals: every
// amount in the library's currency (a foreign one converted as the document is), gross or net as the
// dashboard shows them. Amounts travel as plain decimal texts ("12.5", "-0.07"), so that the page shows
// them as they are and never adds or converts a figure itself. `count` counts the documents,
// `unconverted` those in another currency without an exchange rate yet, which no sum holds; `categories`
// and `contacts` are the expenses by category and contact uid, largest first.
struct BridgeDashboardTotals {
    struct Share {
        QString id;
        Decimal amount;
        friend bool operator==(const Share &, const Share &) = default;
    };

    qint64 count = 0;
    qint64 unconverted = 0;
    Decimal income;
    Decimal expenses;
    Decimal balance;
    Decimal tax;
    QList<Share> categories;
    QList<Share> contacts;

    static BridgeDashboardTotals fromJson(const ZqJsonValue &value);
    ZqJsonValue::Object toJson() const;
    friend bool operator==(const BridgeDashboardTotals &, const BridgeDashboardTotals &) = default;
};

// Value of the event "dashboardSelectionChanged": uids of the current and the previous selection, and
// the totals of both; the keys "title", "totals" and "totalsPrevious" are left out when there are none,
// and a null title reads as none.
struct BridgeEmitDashboardSelectionChangedInfo {
    QStringList items;
    QStringList itemsPrevious;
    std::optional<QString> title;
    std::optional<BridgeDashboardTotals> totals;
    std::optional<BridgeDashboardTotals> totalsPrevious;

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
