// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqBundleInfo.h"

#include "foundation/ZqBuildInfo.h"

// Gathers the build's name and version constants in a map and answers single texts from it. The
// accessors build a new map on each call and share zqBundleInfoText(), which puts the caller's
// fallback in place of an unusable value.
QVariantMap zqMainBundleInfo()
{
    return {
        {QStringLiteral("CFBundleName"), QString::fromUtf8(ZqBuildInfo::applicationName)},
        {QStringLiteral("CFBundleVersion"), QString::fromUtf8(ZqBuildInfo::buildNumber)},
        {QStringLiteral("CFBundleShortVersionString"), QString::fromUtf8(ZqBuildInfo::version)},
    };
}

QString zqBundleInfoText(const QVariantMap &info, const QString &key, const QString &fallback)
{
    const auto found = info.constFind(key);
    // The type is tested, not converted: a stored number 7 yields the fallback, not "7". An empty
    // text is still a text and is returned as it is.
    if (found == info.constEnd() || found->typeId() != QMetaType::QString)
        return fallback;
    return found->toString();
}

QString zqBundleName()
{
    return zqBundleInfoText(zqMainBundleInfo(), QStringLiteral("CFBundleName"), QStringLiteral("App"));
}

QString zqBundleVersion()
{
    return zqBundleInfoText(zqMainBundleInfo(), QStringLiteral("CFBundleVersion"), QStringLiteral("0"));
}

QString zqBundleShortVersion()
{
    return zqBundleInfoText(zqMainBundleInfo(),
                            QStringLiteral("CFBundleShortVersionString"),
                            QStringLiteral("0.0"));
}
