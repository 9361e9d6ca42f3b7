// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/JavascriptFeaturesLibrary.h"

#include "model/SettingsSchema.h"

// Copies the currency and, when a settings record is given, three of its values into a plain
// struct.
JavascriptFeaturesLibrary JavascriptFeaturesLibrary::from(const QString &currency,
                                                          const std::optional<SettingsSchema> &settingsShare)
{
    JavascriptFeaturesLibrary library;
    library.currency = currency;
    // The values go in by position, so their order must match the members of SharedSettings.
    // Without a record the optional stays empty.
    if (settingsShare)
        library.settingsShare = SharedSettings{settingsShare->zqTaxRatesList(),
                                               settingsShare->sFeatureDateFormatMDY(),
                                               settingsShare->zqFeaturePages()};
    return library;
}
