// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QMimeData>
#include <QString>
#include <QStringList>

#include <array>

// Clipboard and drag formats. The three private ones are written and read by this application (the third
// carries the JSON envelope of copied documents); the two from other applications are only read.
inline const QString zqPasteboardType = QStringLiteral("com.larkmoor.dorvane.pasteboard");
inline const QString zqPasteboardType2 = QStringLiteral("com.larkmoor.dorvane.pasteboard.2");
inline const QString zqPasteboardType3 = QStringLiteral("com.larkmoor.dorvane.pasteboard.3");
inline const QString zqGrandTotalPasteboardType =
    QStringLiteral("com.mediaatelier.GrandTotal.interchangeRecords");
inline const QString zqMoneyMoneyPasteboardType = QStringLiteral("com.moneymoney-app.pasteboard");

// The private types, oldest first: accepted as drops and cleared from the clipboard at termination.
inline const std::array<QString, 3> zqPrivatePasteboardTypes = {zqPasteboardType,
                                                                zqPasteboardType2,
                                                                zqPasteboardType3};

// The formats drops and pastes are accepted for. A whole mail message comes from a mail client's drag.
inline const QStringList zqSupportedPasteboardTypes = {zqPasteboardType3,
                                                       zqGrandTotalPasteboardType,
                                                       zqMoneyMoneyPasteboardType,
                                                       QStringLiteral("application/pdf"),
                                                       QStringLiteral("image/png"),
                                                       QStringLiteral("image/tiff"),
                                                       QStringLiteral("text/uri-list"),
                                                       QStringLiteral("image/jpeg"),
                                                       QStringLiteral("message/rfc822")};

// True when one of the data's formats is accepted; false also for data without formats.
inline bool zqContainsSupportedType(const QMimeData &data)
{
    const QStringList formats = data.formats();
    for (const QString &format : formats) {
        if (zqSupportedPasteboardTypes.contains(format))
            return true;
    }
    return false;
}
