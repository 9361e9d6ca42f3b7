// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// The import package that the share extension writes: a ".dorvane-package" folder holding the manifest
// "Info.json" and a folder "Files" with one file per shared item. Reading it only decides what to import;
// the package is left where it is. Stateless; any thread.
class ZRImportPackage
{
public:
    // The manifest is small; anything larger is refused unread.
    static constexpr qint64 maximumManifestBytes = 1024 * 1024;

    // One item to import: a file inside "Files", or a web address to load it from.
    struct Entry {
        QUrl url;
        // Where the item came from, for an item that was stored as a file.
        std::optional<QString> sourceURLString;
        std::optional<QString> suggestedTitle;
    };

    enum class Status {
        read,
        // No readable manifest holding a JSON object.
        noManifest,
        // The manifest's "files" is missing or not a list of objects.
        noFilesArray,
    };

    struct Contents {
        Status status = Status::noManifest;
        // A note the user wrote when sharing; none for an empty one.
        std::optional<QString> note;
        // In the manifest's order; entries that lead out of "Files", that have neither a file nor a web
        // address, or whose address is not http or https, are left out.
        QList<Entry> entries;
    };

    // Reads the package's manifest. Writes the user warnings of a package it cannot read to the log.
    static Contents read(const QUrl &package);
    // The file named by a manifest entry, made canonical, when it stays inside the package's "Files"
    // folder: no absolute name, no "..", and no link that leads out of it.
    static std::optional<QUrl> fileInside(const QUrl &package, const QString &filename);
};
