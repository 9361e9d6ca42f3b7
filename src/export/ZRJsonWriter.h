// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

#include <atomic>
#include <functional>

class DocumentSchema;
struct ZqDocumentJsonLinks;

// Writes the JSON file of an export: one compact array of the documents' JSON forms with the links' files,
// members in key order, so the same documents always give the same bytes. Streamed one document at a time
// under a temporary name and renamed when complete. Throws ZRExportError (jsonWrite, cancelled). The
// documents' context thread.
class ZRJsonWriter
{
public:
    static void write(const QList<DocumentSchema> &documents,
                      const ZqDocumentJsonLinks &links,
                      const QString &path,
                      const std::function<void(qsizetype done)> &progress = {},
                      const std::atomic<bool> *cancel = nullptr);
};
