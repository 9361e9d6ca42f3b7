// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>

class LocalSchema;

// The report's options as the library's per-machine settings keep them. A plain value.
struct ZRReportOptions {
    QString titleString;
    bool showSum = false;
    bool showSign = false;
    bool showLandscape = false;
    bool attach = false;
    bool attachFormatted = false;

    static ZRReportOptions fromSettings(const LocalSchema &local);
    void store(LocalSchema &local) const;

    friend bool operator==(const ZRReportOptions &, const ZRReportOptions &) = default;
};
