// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqJsonValue.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class DocumentSchema;

// The local copies that the clipboard form of one document names.
struct PasteboardLocalCopies {
    std::optional<QUrl> pdf;
    std::optional<QUrl> original;
};

// The three generations of the application's clipboard format for a list of documents, as UTF-8 JSON
// (on this platform the formats are carried as JSON text, not as property lists). Version 3 is the one
// this application reads: {"creator", "creatorVersion", "apiVersion": "1.0", "type": "dorvane", "id": the
// library's uid, "items": the clipboard form of each document}; "id" is what drops on the source tree
// compare with their library. On the queue of the documents' context.
QByteArray zqPasteboardEnvelopeV3(const QList<DocumentSchema> &documents,
                                  const QString &libraryUid,
                                  const std::function<PasteboardLocalCopies(const DocumentSchema &)> &copies);
QByteArray zqPasteboardEnvelopeV2(const QList<DocumentSchema> &documents);
QByteArray zqPasteboardEnvelopeV1(const QList<DocumentSchema> &documents);
