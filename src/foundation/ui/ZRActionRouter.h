// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class QAction;
class QMenu;
class QWidget;
class ZRActionRouterPrivate;
class ZRActionTarget;

// Sends named actions (an item's object name, "doStopImport:") of one window to the first target that
// responds, along the chain: the focus widget (a focused text field answers the clipboard commands through
// its ZRTextEditingTarget) and its parent widgets, each followed by the view controller whose view it is;
// the window; the window's supplemental targets (views and view controllers that register while they are
// shown in it); the window controller; the library of the window; the application. Items routed here are
// enabled only while some target of the chain responds to their action and validates it. One router per
// top-level window, owned by it. Main thread only.
class ZRActionRouter : public QObject
{
    Q_OBJECT
public:
    // The router of the top-level window, made on first use as the window's child.
    static ZRActionRouter *forWindow(QWidget *window);

    // The router of the window that holds the widget; none for no widget.
    static ZRActionRouter *forWidget(QWidget *widget);

    ~ZRActionRouter() override;

    QWidget *window() const;

    // A widget or view controller (a ZqViewControllerBase) that also is a ZRActionTarget. It qualifies
    // only while it is shown in this window: a widget whose window is this one, a controller whose view
    // is. Entries are held weakly; adding one twice keeps one entry.
    void addSupplementalTarget(QObject *target);
    void removeSupplementalTarget(QObject *target);
    void removeAllSupplementalTargets();
    QList<QObject *> supplementalTargets() const;

    // The library document of the window (held weakly), asked after the supplemental targets.
    void setLibraryTarget(QObject *target);
    QObject *libraryTarget() const;

    // The last link of every window's chain (held weakly).
    static void setApplicationTarget(QObject *target);
    static QObject *applicationTarget();

    // The chain as it stands, in the order it is asked; only objects that are action targets.
    QList<QObject *> responderChain() const;

    // The first object of the chain that responds to the action, or none.
    QObject *targetForAction(const QString &action) const;

    // Sends the action to its target when that target validates it (with no item); false when no
    // target responds or it refused.
    bool sendAction(const QString &action, QObject *sender);

    // Enables the item when a target responds to its action and validates it; the target may also check
    // it. Answers the enabled state.
    bool validateItem(QAction *item);

    // Validates every item routed through this router.
    void validateItems();

    // Makes the item send its action (its object name) through this router when triggered. The router
    // validates it whenever the focus moves in this window, its targets change, or a menu watched with
    // validateOnShow opens.
    void route(QAction *item);

    // Validates the routed items of the menu each time it is about to show.
    void validateOnShow(QMenu *menu);

    // The "send to the first responder" of code without an item: through the router of the sender's
    // window when the sender is a widget, else of the active window; with neither, only the application.
    static bool sendActionFrom(const QString &action, QObject *sender);

private:
    explicit ZRActionRouter(QWidget *window);

    std::unique_ptr<ZRActionRouterPrivate> d;
};
