// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QUrl>

#include <optional>

// Tests on folders that the import of folders and the observed folders use. False for anything that
// cannot be read (a missing item, a URL that is not a local file). Any thread.

// A library folder: an existing folder, not a share package, holding "Info.plist" (a library of the
// previous generation) or "info.json".
bool isLibraryFolder(const QUrl &url);
// A folder of the system, or the configuration, data or cache folder of the user (links resolved).
bool isProtectedSystemFolder(const QUrl &url);
// The protected folder that is or holds the URL's folder; none when it lies in no protected folder.
std::optional<QString> protectedFolderHolding(const QUrl &url);
// Why a folder may not be observed.
enum class TrackRefusal {
    missing, // not an existing local folder
    library, // a library, a library's or a share's package
    hidden,  // its name starts with "."
    system,  // in a protected folder (protectedFolderHolding names it)
};
// The reason the folder may not be observed; none when it may be.
std::optional<TrackRefusal> trackRefusal(const QUrl &url);
// A visible folder that may be observed: not a library or package, not protected.
bool isTrackableFolder(const QUrl &url);

// The protected folders, each without a final "/".
QStringList protectedSystemFolders();
