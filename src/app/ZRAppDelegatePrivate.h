// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "app/ZRAppDelegate.h"
#include "app/ZRLibraryDocument.h"
#include "import/ZRPendingImports.h"

#include <QMenuBar>
#include <QNetworkDiskCache>
#include <QPointer>
#include <QWidget>

#include <memory>

class ZRLibraryController;
class ZqReminderScheduler;

// Brings a window to the front; nothing without one.
inline void showWindow(QWidget *window)
{
    if (!window)
        return;
    window->show();
    window->raise();
    window->activateWindow();
}

class ZRAppDelegatePrivate
{
public:
    ZRAppDelegate::Services services;
    ZRAppDelegate::LaunchOptions launchOptions;
    ZqUserDefaults *defaults = nullptr;
    ZRLibraryController *libraryController = nullptr; // owned as a child of the delegate
    QPointer<QWidget> noLibraryWindow;
    QPointer<QMenuBar> mainMenu;
    bool setupDone = false;
    bool shiftKeyMode = false;
    bool optionKeyPressedAtStartup = false;
    QNetworkDiskCache *urlCache = nullptr; // child of the delegate
    std::unique_ptr<ZqReminderScheduler> reminders;
    // Handed items that wait for a library that is opening: file batches and import URLs.
    ZRPendingImports pendingImports;
    QList<QUrl> pendingImportUrls;
    QPointer<ZRLibraryDocument> watchedLibrary; // the library whose readiness hands them over
    QPointer<ZRScannerDialog> scannerWindow;    // made on first use; top-level, deleted on quit
    bool terminated = false;
};
