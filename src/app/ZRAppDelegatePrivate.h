// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "app/ZRAppDelegate.h"

#include <QMenuBar>
#include <QNetworkDiskCache>
#include <QPointer>
#include <QWidget>

#include <memory>

class ZRLibraryController;
class ZqReminderScheduler;

class ZRAppDelegatePrivate
{
public:
    ZRAppDelegate::Services services;
    ZRAppDelegate::LaunchOptions launchOptions;
    ZqUserDefaults *defaults = nullptr;
    ZRLibraryController *libraryController = nullptr; // owned as a child of the delegate
    QPointer<QWidget> fleWindow;
    QPointer<QMenuBar> mainMenu;
    bool setupDone = false;
    bool shiftKeyMode = false;
    bool optionKeyPressedAtStartup = false;
    QNetworkDiskCache *urlCache = nullptr; // child of the delegate
    std::unique_ptr<ZqReminderScheduler> reminders;
};
