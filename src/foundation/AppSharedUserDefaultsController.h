// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

class ZqUserDefaults;

// The names of the application's user-defaults keys, named once here, and a controller that interface
// code binds to: it always edits the application's standard user defaults and has no initial values of
// its own, so a key that no domain holds has no value. Main thread.
class AppSharedUserDefaultsController : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *visionLanguage = "VisionLanguage";
    static constexpr const char *visionGuessLanguage = "VisionGuessLanguage";
    static constexpr const char *visionBest = "VisionBest";
    static constexpr const char *visionLangCorrection = "VisionLangCorrection";
    static constexpr const char *webappUseLocalhost = "WebappUseLocalhost";
    static constexpr const char *replaceClassic = "ReplaceClassic";
    static constexpr const char *disableSolarium = "com.apple.SwiftUI.DisableSolarium";
    static constexpr const char *syncIgnoreFileChanges = "SyncIgnoreFileChanges";
    static constexpr const char *syncIgnoreWindowActive = "SyncIgnoreWindowActive";
    static constexpr const char *tempFolderCleanup = "TempFolderCleanup";
    // The base addresses of the help and support pages; empty (the default): help opens the installed
    // pages and errors offer no support page.
    static constexpr const char *helpSiteAddress = "HelpSiteAddress";
    static constexpr const char *supportSiteAddress = "SupportSiteAddress";

    explicit AppSharedUserDefaultsController(QObject *parent = nullptr);

    // The application's standard user defaults.
    static ZqUserDefaults &defaults();

    // The values proxy: what the user defaults hold for the key (stored, then registered), or an invalid
    // value; a write stores the key at once.
    QVariant value(const QString &key) const;
    void setValue(const QString &key, const QVariant &value);

Q_SIGNALS:
    void valueChanged(const QString &key);
};
