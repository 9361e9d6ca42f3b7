// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QMimeData;
class ZRDorvaneLibrary;

// Reads what is dropped on a library window (or pasted) into the library's import: local files and
// folders, and PDF and image data. The application's own document envelopes, the interchange records of
// other applications, mail messages and web addresses are recognised as importable but not read yet;
// read() logs them and answers false. Main thread.
class PasteboardHelper
{
public:
    // The importable formats, as MIME types of a drag or the clipboard, in the order they are tried.
    static const QStringList &supportedPasteboardTypes();

    // True when one of the data's formats is importable; false also for data without formats.
    static bool containsSupportedType(const QMimeData &data);

    // Imports what the data carries into the library: new documents (existingObjectUID must be none;
    // adding pages to an existing document is not offered here). Answers true when something was handed
    // to the import; false without library or without anything readable.
    static bool read(const QMimeData &data,
                     const std::shared_ptr<ZRDorvaneLibrary> &library,
                     const std::optional<QString> &existingObjectUID);
};
