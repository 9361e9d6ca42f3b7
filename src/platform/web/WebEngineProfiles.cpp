// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/web/WebEngineProfiles.h"

#include "platform/web/WebEngineSetup.h"

#include <QWebEngineProfile>

// Runs the one-time engine setup before it makes the profile, which Qt keeps off the record
// because the constructor is given no storage name.
std::unique_ptr<QWebEngineProfile> zqNewOffTheRecordProfile()
{
    zqPrepareWebEngine();
    auto profile = std::make_unique<QWebEngineProfile>();
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    profile->setSpellCheckEnabled(false);
    return profile;
}
