// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariantMap>

// The version texts of the about window, from an information dictionary ("CFBundleShortVersionString",
// "CFBundleVersion"); a value that is missing or not a text reads "Unknown".
struct ZRAboutVersion {
    QString shortVersion;
    QString build;

    static ZRAboutVersion fromInfo(const QVariantMap &info);

    // "Version 3.1 (412)", through the string tables.
    QString label() const;
    // "Version 3.1+412": what the version button copies, the same in every language.
    QString copyText() const;
};
