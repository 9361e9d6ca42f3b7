// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/Decimal.h"

#include <QList>
#include <QString>

#include <optional>

class SettingsSchema;

// What the feature script reads of a library: its currency and the feature values of its shared
// settings record. Taken as values on the record's queue (from()), so that import threads read no record
// of another context and need no hop to the main thread; a plain value, any thread after that.
struct JavascriptFeaturesLibrary {
    struct SharedSettings {
        QList<Decimal> taxRates; // zqTaxRatesList
        bool preferMDY = false;  // sFeatureDateFormatMDY
        int featurePages = 3;    // zqFeaturePages (at least 1; 3 for a stored value below 1)
    };

    QString currency; // the library's currency code
    std::optional<SharedSettings> settingsShare;

    // On the queue of the record's context; without a record, only the currency.
    static JavascriptFeaturesLibrary from(const QString &currency,
                                          const std::optional<SettingsSchema> &settingsShare);
};
