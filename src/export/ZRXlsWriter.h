// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>

class DocumentSchema;
struct ZRExportTable;

// How the workbook splits the documents into sheets.
enum class XLSGrouping : std::uint8_t { none = 0, category = 1, contact = 2 };

// Writes the XLSX workbook of an export: per sheet the bold titles, one row per document (amounts as
// numbers with two digits, everything else as text), a bold sum under every summed column (one in the
// documents' own currencies only while the sheet holds a single currency) and the
// widths of the column list. Grouped, the documents without category (or contact) come first under
// "Unassigned", then one sheet per category in title order. Written under a temporary name and renamed
// when complete. Throws ZRExportError (xlsWrite, cancelled). The documents' context thread.
class ZRXlsWriter
{
public:
    static void write(const QList<DocumentSchema> &documents,
                      const ZRExportTable &table,
                      const QString &path,
                      XLSGrouping grouping,
                      const std::function<void(qsizetype done)> &progress = {},
                      const std::atomic<bool> *cancel = nullptr);
};
