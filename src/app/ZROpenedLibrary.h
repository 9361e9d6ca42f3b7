// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "app/ZRLibraryDocument.h"
#include "foundation/ui/ZRActionTarget.h"

#include <functional>
#include <memory>

class QMenuBar;
class ZRDorvaneLibrary;
class ZRDorvaneWindow;
class ZRDorvaneWindowController;
class ZRLibraryWindowsState;
class ZROpenedLibraryPrivate;

// A library document of this application as the shell sees it: states, closing and scans go to the
// library. Its library window opens at once when the library is to be displayed, shows the loading
// overlay while the library starts, and the library's tree and documents once it is ready; closing the
// window closes the library. It is its window's library target: the library's commands ("doSync:",
// "doSyncFull:") reach the library, enabled only while it is ready.
class ZROpenedLibrary : public ZRLibraryDocument, public ZRActionTarget
{
    Q_OBJECT
public:
    // Fills a library window's menu bar with the application's menus.
    using MenuMaker = std::function<void(QMenuBar *)>;

    // windows: the settings and state the library's window shares with the others of the run; never null.
    ZROpenedLibrary(std::shared_ptr<ZRDorvaneLibrary> library,
                    bool display,
                    std::shared_ptr<ZRLibraryWindowsState> windows,
                    MenuMaker makeMenus = {},
                    QObject *parent = nullptr);
    ~ZROpenedLibrary() override;

    std::shared_ptr<ZRDorvaneLibrary> library() const;

    QUrl fileURL() const override;
    State state() const override;
    void close(std::function<void(bool closed)> completion) override;
    bool hasUnautosavedChanges() const override;
    void saveDocument() override;
    void closeImmediately() override;
    void showWindows() override;
    void handleData(const QByteArray &data) override;
    QVariant referenceCounter() const override;

    bool respondsToAction(const QString &action) const override;
    void performAction(const QString &action, QObject *sender) override;
    bool validateAction(const QString &action, QAction *item) override;

    // Present once the windows were shown.
    ZRDorvaneWindow *window() const;
    ZRDorvaneWindowController *windowController() const;

private:
    std::unique_ptr<ZROpenedLibraryPrivate> d;
};
