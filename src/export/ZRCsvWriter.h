// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

#include <atomic>
#include <functional>

class DocumentSchema;
struct ZRExportTable;

// Writes the CSV file of an export: a UTF-8 byte-order mark, the header line of the visible titles, one
// line per document with a row; every cell quoted, ";" between cells, a line feed after every line.
// Written under a temporary name and renamed when complete, so a failed write leaves no partial file.
// Throws ZRExportError (csvWrite, cancelled). The documents' context thread.
class ZRCsvWriter
{
public:
    // The bytes of one line, line feed included.
    static QByteArray line(const QStringList &cells);

    // progress: called after each document with the number done; cancel is checked between documents.
    static void write(const QList<DocumentSchema> &documents,
                      const ZRExportTable &table,
                      const QString &path,
                      const std::function<void(qsizetype done)> &progress = {},
                      const std::atomic<bool> *cancel = nullptr);
};
