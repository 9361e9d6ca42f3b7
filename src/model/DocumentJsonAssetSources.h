// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqJsonValue.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Where the files of a record from outside may be read from. Embedded "data" is always taken; a file
// ("fileurl", "path") only where the record's origin allows it, and a web address ("url") only over http
// or https with a time-out and a size cap. Records come from JSON files, scripts, the clipboard and other
// applications, so a record must never make the application read a file the user did not hand over.
struct DocumentJsonAssetSources {
    enum class Files {
        none,      // records of other applications: embedded data only
        anywhere,  // a JSON file the user chose, or the scripting command
        inFolders, // the clipboard and drops: only below the given folders (the application's temporary
                   // copies)
    };

    Files files = Files::none;
    QStringList folders;
    bool web = false;
    qint64 sizeCap = 200 * 1024 * 1024;

    static DocumentJsonAssetSources embeddedOnly() { return {}; }

    static DocumentJsonAssetSources userChosen() { return {Files::anywhere, {}, true}; }

    static DocumentJsonAssetSources temporaryCopies(const QStringList &folders)
    {
        return {Files::inFolders, folders, false};
    }

    // The local file's bytes when the policy allows reading it: a regular file (links resolved) within
    // the cap, below one of the folders for inFolders. None, after a warning, otherwise.
    std::optional<QByteArray> readFile(const QString &path) const;
    // The bytes behind a web address when the policy allows it; none, after a warning, otherwise.
    std::optional<QByteArray> readWeb(const QString &address) const;
};
