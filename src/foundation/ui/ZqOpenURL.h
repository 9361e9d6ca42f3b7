// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

// Opens a link with the user's default browser or handler (QDesktopServices). Only web pages (http,
// https), mail addresses (mailto) and local files or folders are opened: any other scheme could start a
// program by its handler. A local file that can run (execute permission, a desktop entry, a script or a
// program type) is never opened, since the desktop's handler may run it. True when the link was handed
// on. Main thread.
bool zqOpenURL(const QString &text);
bool zqOpenURL(const QUrl &url);

// The test zqOpenURL applies before it hands a link on.
bool zqIsSafeToOpen(const QUrl &url);
