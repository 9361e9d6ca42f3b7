// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ui/ZRActionTarget.h"
#include "foundation/ui/ZRWindow.h"

#include <functional>
#include <memory>

class QMimeData;
class ZRActionRouter;
class ZRDorvaneWindowPrivate;
class ZRLibraryWindowsState;
class ZRUndoManager;
class ZRWindowLibraryAccess;
class ZqView;

// The window of one library. Its content host holds the main view (mainView(), where the window
// controller embeds the library's content) and, over it, the loading overlay (loadingOverlay()), which
// covers the content until the library has finished loading: the start-up views (progress, password
// unlock) go into the overlay. Files, PDF and image data dropped anywhere on the window are imported into
// the library. The window routes named actions through its action router (router()), whose supplemental
// targets are the views and view controllers shown in this window. Its tool bar can be neither hidden nor
// shown by the user. Main thread only.
class ZRDorvaneWindow : public ZRWindow, public ZRActionTarget
{
    Q_OBJECT
public:
    // "shared" holds the user default "showWindowTitle"; the window keeps it alive.
    explicit ZRDorvaneWindow(std::shared_ptr<ZRLibraryWindowsState> shared, QWidget *parent = nullptr);
    ~ZRDorvaneWindow() override;

    // What the window asks of its library, answered by its controller; not owned, null to detach.
    void setLibraryAccess(ZRWindowLibraryAccess *access);

    // The central host: the main view with the loading overlay over it.
    QWidget *contentHost() const;
    ZqView *mainView() const;
    // Present until the window controller removes it when loading has finished.
    ZqView *loadingOverlay() const;

    ZRActionRouter *router() const;

    // The title shown while the user default "showWindowTitle" is on.
    void setLibraryTitle(const QString &title);

    // With a sender, applies the default on the next turn of the event loop; without, at once.
    void updateWindowTitle(QObject *sender);

    // Accepts drops of the importable formats on the whole window.
    void registerDraggedTypes();

    // What a drag over the window, or over a view inside it that passes its drags on, is offered: copy for
    // importable data, none otherwise (logged).
    Qt::DropAction dragOperation(const QMimeData &data) const;
    // Hands dropped data to the library's import; true when it took something.
    bool performDrop(const QMimeData &data);

    // Asked before the window closes; answering false keeps it open (imports still running).
    void setShouldClose(std::function<bool()> shouldClose) { m_shouldClose = std::move(shouldClose); }

    bool respondsToAction(const QString &action) const override;
    void performAction(const QString &action, QObject *sender) override;
    bool validateAction(const QString &action, QAction *item) override;

Q_SIGNALS:
    // The window is closing for good: the library document closes its library.
    void windowWillClose();

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // No tool bar menu: the tool bar stays.
    QMenu *createPopupMenu() override;

private:
    // None, after a warning, before a controller attached itself or after it went.
    ZRWindowLibraryAccess *libraryAccess() const;
    ZRUndoManager *undoManager() const;

    std::unique_ptr<ZRDorvaneWindowPrivate> d;
    std::function<bool()> m_shouldClose;
};
