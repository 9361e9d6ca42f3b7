// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "app/ZRLibraryDocument.h"
#include "foundation/ui/ZRActionTarget.h"

#include <functional>
#include <memory>

class QMenuBar;
class QWidget;
class ZRDorvaneLibrary;
class ZRDorvaneWindow;
class ZRDorvaneWindowController;
class ZRLibraryWindowsState;
class ZROpenedLibraryPrivate;

// A library document of this application as the shell sees it: states, closing and scans go to the
// library. Its library window opens at once when the library is to be displayed, shows the loading
// overlay while the library starts, and the library's tree and documents once it is ready (or, with
// "ReplaceClassic" on, its web-app window); closing the window closes the library. It is its window's library
// target: the library's commands ("doSync:", "doSyncFull:") reach the library, enabled only while it is
// ready.
class ZROpenedLibrary : public ZRLibraryDocument, public ZRActionTarget
{
    Q_OBJECT
public:
    // Fills a library window's menu bar with the application's menus.
    using MenuMaker = std::function<void(QMenuBar *)>;
    // Makes the web-app window of a library, which closes itself as its library begins to close; the
    // application installs it, since the web app lives above this layer.
    using WebAppWindowMaker = std::function<QWidget *(const std::shared_ptr<ZRDorvaneLibrary> &library)>;
    // Libraries open in the web-app window instead of the library window while the user default
    // "ReplaceClassic" is on and a maker is installed.
    static void setWebAppWindowMaker(WebAppWindowMaker maker);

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

    // Present once the windows were shown, in the layout of the library window.
    ZRDorvaneWindow *window() const;
    ZRDorvaneWindowController *windowController() const;
    // Present once the windows were shown, in the layout of the web-app window.
    QWidget *webAppWindow() const;

private:
    void showWebAppWindow();

    std::unique_ptr<ZROpenedLibraryPrivate> d;
};
