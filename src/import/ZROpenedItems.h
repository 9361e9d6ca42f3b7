// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QList>
#include <QUrl>
#include <QVariant>

// The files handed to the application, sorted: libraries are opened (only the last of them), everything
// else is imported. display tells whether the library opened for the request shows its windows.
struct ZROpenedItems {
    QList<QUrl> libraries;
    QList<QUrl> documents;
    bool display = true;
};

// Sorts the handed items (paths, file URLs or bookmarks; see zqFileURL) in their order. A share package or an
// import JSON file hides the windows of the library opened for them; so does an existing file whose name
// starts with "DorvaneMove-".
ZROpenedItems classifyOpenedItems(const QVariantList &items);

// The import package of the share extension, a folder named "*.dorvane-package".
bool isImportPackage(const QUrl &url);
// A JSON import file, named "*.dorvane-import".
bool isImportJson(const QUrl &url);
// An existing file, not a folder, whose name starts with "DorvaneMove-": it goes to the trash once it has
// been imported.
bool isMarkedForMove(const QUrl &url);
