// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqJsonValue.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

class QMimeData;
class ZRImport;

// What a paste or drop carries, decided in a fixed order: the application's own envelope (nothing when it
// comes from the receiving library itself), records of other finance applications, PDF, PNG, JPEG or TIFF
// data, local files, web links. The first match decides; data beats links. Reads only the clipboard.
struct PasteboardReading {
    enum class Source { nothing, envelope, grandTotal, moneyMoney, data, urls };

    Source source = Source::nothing;
    // True when the paste or drop is taken (an envelope of this library and records of an unexpected shape
    // included); false for nothing readable.
    bool took = false;
    // The recent imports are shown afterwards: a paste into no existing document that was not an envelope.
    bool selectRecent = false;
    // Envelope items and MoneyMoney records, each one document JSON record.
    std::vector<ZqJsonValue::Object> records;
    QByteArray data;
    QString typeIdentifier;
    QList<QUrl> urls;
};

PasteboardReading zqReadPasteboard(const QMimeData &data,
                                   const QString &libraryUid,
                                   bool intoExistingDocument);

// Reads the clipboard or drop and starts its imports in the module, in one session with via "paste";
// URLs go into the existing document when one is given (the first only). Answers whether it took
// anything. Main thread.
bool zqImportPasteboard(const QMimeData &data,
                        ZRImport &module,
                        const QString &libraryUid,
                        const std::optional<QString> &existingObjectUID);
