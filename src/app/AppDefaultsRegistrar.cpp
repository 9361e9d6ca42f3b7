// SPDX-License-Identifier: AGPL-3.0-or-later
#include "app/AppDefaultsRegistrar.h"

#include "foundation/AppSharedUserDefaultsController.h"
#include "foundation/ZqBundleInfo.h"
#include "foundation/ZqUserDefaults.h"

using namespace Qt::StringLiterals;
using Keys = AppSharedUserDefaultsController;

// Supplies the fallback settings and decides whether the running build counts as a beta.
// Registration lays down both maps of defaults, then asks isBeta, and adds "Beta" only if the
// answer is yes. The overloads without these parameters fill in the standard settings and the
// bundle's version and forward, so both ways in follow the same rules.
QVariantMap AppDefaultsRegistrar::applicationDefaults()
{
    // Some of these keys have no reader in this application; they are registered all the same, so that a
    // settings file shared with an older build reads alike.
    return {
        {u"recoCurrency"_s, true},
        {u"recoPlainNumbers"_s, false},
        {u"recoPages"_s, qint64(3)},
        {u"ShowUnconfirmed"_s, false},
        {u"showWindowTitle"_s, true},
        {u"ReminderActive"_s, true},
        {u"ReminderEndOf"_s, qint64(0)},
        {u"ReminderPeriod"_s, qint64(0)},
        {u"ZRPDFAutoScales"_s, true},
        {u"ZRPDFDisplayMode"_s, qint64(1)},
        {QString::fromLatin1(Keys::helpSiteAddress), QString()},
        {QString::fromLatin1(Keys::supportSiteAddress), QString()},
    };
}

QVariantMap AppDefaultsRegistrar::textRecognitionDefaults()
{
    return {
        {QString::fromLatin1(Keys::visionLanguage), u"en-US"_s},
        {QString::fromLatin1(Keys::visionGuessLanguage), true},
        {QString::fromLatin1(Keys::visionBest), true},
        {QString::fromLatin1(Keys::visionLangCorrection), false},
    };
}

void AppDefaultsRegistrar::registerDefaults(ZqUserDefaults &defaults,
                                            const std::optional<QString> &shortVersion)
{
    defaults.registerDefaults(applicationDefaults());
    defaults.registerDefaults(textRecognitionDefaults());
    // A version such as "2.1b3" makes isBeta answer true without a look at the settings;
    // registering the key passes that result on to code that reads only "Beta".
    if (isBeta(defaults, shortVersion))
        defaults.registerDefaults({{u"Beta"_s, true}});
    defaults.synchronize();
}

void AppDefaultsRegistrar::registerDefaults()
{
    registerDefaults(ZqUserDefaults::standard(), zqBundleShortVersion());
}

bool AppDefaultsRegistrar::isBeta(const ZqUserDefaults &defaults, const std::optional<QString> &shortVersion)
{
    // The letter may stand anywhere in the text. "2.1b3" matches, while "2.1B3" and a missing
    // version fall through to the setting below.
    if (shortVersion && shortVersion->contains(u'b', Qt::CaseSensitive))
        return true;
    return defaults.boolValue(u"Beta"_s, false);
}

bool AppDefaultsRegistrar::isBeta()
{
    return isBeta(ZqUserDefaults::standard(), zqBundleShortVersion());
}
