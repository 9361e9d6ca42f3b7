// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ui/ZRActionTarget.h"
#include "foundation/ui/ZRWindow.h"
#include "window/ui/ZRWindowLibraryAccess.h"

#include <memory>

class QLineEdit;
class QMenu;
class QSettings;
class QToolBar;
class ZRDorvaneWindow;
class ZRDorvaneWindowControllerPrivate;
class ZRLibraryRecords;
class ZRMainViewController;

// The controller of a library window. While the library loads, the window shows its loading overlay and
// an empty tool bar; once loading has finished (the library is ready), the controller removes the
// overlay, installs the tool bar with the search field and embeds the main view. It serves the search
// field: its text is the library's search text, and Up and Down in it move the document list's selection.
// Made by the library document, which calls prepareClose() before its library closes. Main thread only.
class ZRDorvaneWindowController : public ZRWindowController,
                                  public ZRActionTarget,
                                  public ZRWindowLibraryAccess
{
    Q_OBJECT
    Q_PROPERTY(QString searchString READ searchString WRITE setSearchString NOTIFY searchStringChanged)
public:
    // "settings" holds the user defaults and must outlive the controller. The controller becomes the
    // window's controller and its child.
    ZRDorvaneWindowController(ZRDorvaneWindow *window, QSettings *settings);
    ~ZRDorvaneWindowController() override;

    ZRDorvaneWindow *dorvaneWindow() const;
    // The library the window shows, by its records role; its lifecycle role (the editing host, the
    // undo manager) is the same library's. Held weakly.
    std::shared_ptr<ZRLibraryRecords> libraryRecords() const;
    void setLibraryRecords(const std::shared_ptr<ZRLibraryRecords> &library);

    ZRUndoManager *windowUndoManager() const override;
    bool importDropped(const QMimeData &data) override;

    // Gives the window its empty tool bar and starts waiting for the end of the library's start-up.
    void prepareWindow();

    // Shows the library: once only, and only with a library; any other call only logs.
    void finishLoading();
    bool didFinishLoading() const;

    // Stops observing and takes the main view out of the window.
    void prepareClose();

    ZRMainViewController *mainViewController() const;
    QLineEdit *searchField() const;
    // The full tool bar, installed when loading has finished: the new-document and import commands, and
    // the search field.
    QToolBar *toolbar() const;
    // The menu of the import button: the open panel and the import help.
    QMenu *importMenu() const;

    QString searchString() const;
    void setSearchString(const QString &text);

    void doShowSearch();
    // Selects "all" and searches for the clipboard's text, if it holds any.
    void doShowSearchUsingClipboard();

    bool respondsToAction(const QString &action) const override;
    void performAction(const QString &action, QObject *sender) override;

Q_SIGNALS:
    void searchStringChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addToolbarCommands(ZRDorvaneWindow *window);
    void setupMainView();

    std::unique_ptr<ZRDorvaneWindowControllerPrivate> d;
};
