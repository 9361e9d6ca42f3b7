// SPDX-License-Identifier: AGPL-3.0-or-later
#include "support/ZRAboutVersion.h"

#include "foundation/ZqBundleInfo.h"
#include "foundation/ZqLocalizedString.h"

using namespace Qt::StringLiterals;

// Picks the two version values out of the dictionary, each with the same fallback, and joins them
// into a localized label or a fixed text to copy.
ZRAboutVersion ZRAboutVersion::fromInfo(const QVariantMap &info)
{
    const QString unknown = u"Unknown"_s;
    return {zqBundleInfoText(info, u"CFBundleShortVersionString"_s, unknown),
            zqBundleInfoText(info, u"CFBundleVersion"_s, unknown)};
}

QString ZRAboutVersion::label() const
{
    return zqLocalizedFormat(u"about.version %@ (%@)"_s, {shortVersion, build});
}

QString ZRAboutVersion::copyText() const
{
    // A missing value is copied as its fallback: "Version Unknown+412".
    return u"Version "_s + shortVersion + u'+' + build;
}
