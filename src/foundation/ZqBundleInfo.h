// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariantMap>

// The application's information dictionary ("CFBundleName", "CFBundleVersion",
// "CFBundleShortVersionString"), filled from the build.
QVariantMap zqMainBundleInfo();

// A text value of an information dictionary, or the fallback when it is missing or not a text.
QString zqBundleInfoText(const QVariantMap &info, const QString &key, const QString &fallback);

// Read on every call; "App", "0" and "0.0" when the value is missing or not a text.
QString zqBundleName();
QString zqBundleVersion();
QString zqBundleShortVersion();
