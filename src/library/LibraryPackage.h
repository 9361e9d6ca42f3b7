// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QUrl>

#include <functional>

// True when the URL names a library to open rather than files to import: an existing folder whose
// "info.json" can be read, or a folder named as a library package (".dorvane-kestrum"). Never fails.
bool isLibraryPackage(const QUrl &url);

// When the URL is a library, has the installed opener open it later on the main thread and answers true;
// otherwise false. Any thread.
bool openIfLibraryPackage(const QUrl &url);

// The application's opening of a library (its document controller); installed once at start-up.
void zqSetLibraryOpener(std::function<void(const QUrl &url)> opener);
