// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QMimeData;
class ZRLibraryRecords;

// Hands what is dropped on a library window, or pasted, to the library's import module, which reads it in
// its fixed order (the application's own envelopes, other applications' records, PDF and picture data,
// files, web links). Main thread.
class PasteboardHelper
{
public:
    // True when one of the data's formats is importable; false also for data without formats.
    static bool containsSupportedType(const QMimeData &data);

    // Imports what the data carries into the library: new documents, or with existingObjectUID the file of
    // that document. Answers true when the import took something; false without library or without
    // anything readable.
    static bool read(const QMimeData &data,
                     const std::shared_ptr<ZRLibraryRecords> &library,
                     const std::optional<QString> &existingObjectUID);
};
