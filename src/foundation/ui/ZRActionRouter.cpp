// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZRActionRouter.h"

#include "foundation/ZqLogger.h"
#include "foundation/ui/ZRActionTarget.h"
#include "foundation/ui/ZRTextEditingTarget.h"
#include "foundation/ui/ZRWindow.h"
#include "foundation/ui/ZqViewControllerBase.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace
{

// Finds which object answers a named action for a window, performs the action there and keeps
// routed items enabled or disabled to match. The chain is rebuilt for each question from the
// current focus and the registered targets, so no stored order can go stale. The first responder
// is final: validation comes after the choice, and a refusal does not pass the action further
// along. Targets are held by weak pointers and drop out when destroyed. This one is shared by all
// routers.
QPointer<QObject> g_applicationTarget;

// Casts across from QObject to the action interface, which needs the run-time type; null for no
// object or one that is no target.
ZRActionTarget *asTarget(QObject *object)
{
    return object ? dynamic_cast<ZRActionTarget *>(object) : nullptr;
}

// Skips null, objects that are no targets and duplicates, so callers can pass candidates
// unchecked. An object reachable in two ways keeps its earlier place.
void appendTarget(QList<QObject *> &chain, QObject *object)
{
    if (asTarget(object) && !chain.contains(object))
        chain.append(object);
}

} // namespace

class ZRActionRouterPrivate
{
public:
    QPointer<QWidget> window;
    QList<QPointer<QObject>> supplementalTargets;
    QPointer<QObject> libraryTarget;
    QList<QPointer<QAction>> routedItems;

    // A supplemental target counts only while it is shown in this very window: one registered by a view
    // of another library window must never receive this window's actions.
    bool qualifies(QObject *target) const
    {
        if (auto *widget = qobject_cast<QWidget *>(target))
            return widget->window() == window;
        // isViewLoaded() is asked first so that view() is not called on a controller without a
        // loaded view.
        if (auto *controller = qobject_cast<ZqViewControllerBase *>(target))
            return controller->isViewLoaded() && controller->view()->window() == window;
        // Objects that are neither widgets nor such controllers never qualify, even though they
        // can be registered.
        return false;
    }

    // A destroyed object leaves a null entry behind; this removes those entries.
    void prune()
    {
        supplementalTargets.removeIf([](const QPointer<QObject> &entry) { return entry.isNull(); });
        routedItems.removeIf([](const QPointer<QAction> &entry) { return entry.isNull(); });
    }
};

ZRActionRouter::ZRActionRouter(QWidget *window)
    : QObject(window)
    , d(std::make_unique<ZRActionRouterPrivate>())
{
    d->window = window;
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance())) {
        connect(app, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
            // Both ends of the move count: when focus goes from one window to another, the routers
            // of both windows validate their items.
            if ((old && old->window() == d->window) || (now && now->window() == d->window))
                validateItems();
        });
    }
}

ZRActionRouter::~ZRActionRouter() = default;

ZRActionRouter *ZRActionRouter::forWindow(QWidget *window)
{
    if (!window)
        return nullptr;
    // Going up to the top-level window first makes any widget inside it lead to the same router.
    window = window->window();
    if (auto *router = window->findChild<ZRActionRouter *>(QString(), Qt::FindDirectChildrenOnly))
        return router;
    return new ZRActionRouter(window);
}

ZRActionRouter *ZRActionRouter::forWidget(QWidget *widget)
{
    return widget ? forWindow(widget->window()) : nullptr;
}

QWidget *ZRActionRouter::window() const
{
    return d->window;
}

void ZRActionRouter::addSupplementalTarget(QObject *target)
{
    if (!asTarget(target))
        return;
    d->prune();
    if (!d->supplementalTargets.contains(target))
        d->supplementalTargets.append(target);
    validateItems();
}

void ZRActionRouter::removeSupplementalTarget(QObject *target)
{
    d->supplementalTargets.removeAll(target);
    d->prune();
    validateItems();
}

void ZRActionRouter::removeAllSupplementalTargets()
{
    d->supplementalTargets.clear();
    validateItems();
}

QList<QObject *> ZRActionRouter::supplementalTargets() const
{
    // Lists the live entries without asking qualifies(), so it can hold targets that the chain
    // leaves out at the moment.
    QList<QObject *> targets;
    for (const QPointer<QObject> &entry : d->supplementalTargets) {
        if (entry)
            targets.append(entry);
    }
    return targets;
}

void ZRActionRouter::setLibraryTarget(QObject *target)
{
    // The target's type is not checked here; appendTarget() passes over an object that is no
    // action target.
    d->libraryTarget = target;
    validateItems();
}

QObject *ZRActionRouter::libraryTarget() const
{
    return d->libraryTarget;
}

void ZRActionRouter::setApplicationTarget(QObject *target)
{
    // No items are validated here; their enabled state follows at the next validation.
    g_applicationTarget = target;
}

QObject *ZRActionRouter::applicationTarget()
{
    return g_applicationTarget;
}

QList<QObject *> ZRActionRouter::responderChain() const
{
    QList<QObject *> chain;
    QWidget *window = d->window;
    if (!window)
        return chain;
    // The window remembers its focus widget while inactive, so the chain also works for a window
    // in the background.
    QWidget *focus = window->focusWidget();
    if (focus && focus->window() == window) {
        for (QWidget *view = focus; view && view != window; view = view->parentWidget()) {
            appendTarget(chain, view);
            if (view == focus && !asTarget(view))
                appendTarget(chain, ZRTextEditingTarget::forWidget(view));
            appendTarget(chain, ZqViewControllerBase::controllerOfView(view));
        }
    }
    appendTarget(chain, window);
    appendTarget(chain, ZqViewControllerBase::controllerOfView(window));
    // The window offers its supplemental targets before its controller is asked: the controller's own
    // answers (the search field's arrow keys) are what is left when no shown list takes an action.
    for (const QPointer<QObject> &entry : d->supplementalTargets) {
        // Checked on each build, so a target moved to another window stops counting without being
        // removed.
        if (entry && d->qualifies(entry))
            appendTarget(chain, entry);
    }
    if (auto *libraryWindow = qobject_cast<ZRWindow *>(window))
        appendTarget(chain, libraryWindow->windowController());
    appendTarget(chain, d->libraryTarget);
    appendTarget(chain, g_applicationTarget);
    return chain;
}

QObject *ZRActionRouter::targetForAction(const QString &action) const
{
    if (action.isEmpty())
        return nullptr;
    const QList<QObject *> chain = responderChain();
    for (QObject *object : chain) {
        // The cast needs no null check because the chain holds only action targets.
        if (asTarget(object)->respondsToAction(action))
            return object;
    }
    return nullptr;
}

bool ZRActionRouter::sendAction(const QString &action, QObject *sender)
{
    QObject *object = targetForAction(action);
    if (!object) {
        zqLogDebug(u"#action No target for "_s + action);
        return false;
    }
    ZRActionTarget *target = asTarget(object);
    // Validated again at sending, as the item's enabled state may date from an earlier moment. A
    // sender that is no QAction is passed as null.
    if (!target->validateAction(action, qobject_cast<QAction *>(sender))) {
        zqLogDebug(u"#action "_s + action + u" refused by "_s
                   + QString::fromLatin1(object->metaObject()->className()));
        return false;
    }
    target->performAction(action, sender);
    return true;
}

bool ZRActionRouter::validateItem(QAction *item)
{
    if (!item)
        return false;
    const QString action = item->objectName();
    QObject *object = targetForAction(action);
    const bool enabled = object && asTarget(object)->validateAction(action, item);
    item->setEnabled(enabled);
    return enabled;
}

void ZRActionRouter::validateItems()
{
    d->prune();
    // Works on a copy, so the loop stays valid if a target's validation changes the list; the weak
    // pointers catch items deleted meanwhile.
    const QList<QPointer<QAction>> items = d->routedItems;
    for (const QPointer<QAction> &item : items) {
        if (item)
            validateItem(item);
    }
}

void ZRActionRouter::route(QAction *item)
{
    // A second connection would send the action twice for each trigger.
    if (!item || d->routedItems.contains(item))
        return;
    d->routedItems.append(item);
    // The name is read at trigger time, so a renamed item sends its new action.
    connect(item, &QAction::triggered, this, [this, item] { sendAction(item->objectName(), item); });
    validateItem(item);
}

void ZRActionRouter::validateOnShow(QMenu *menu)
{
    if (!menu)
        return;
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        // The actions are read at each opening, so items added later are included. Submenus are
        // not entered.
        const QList<QAction *> actions = menu->actions();
        for (QAction *item : actions) {
            if (d->routedItems.contains(item))
                validateItem(item);
        }
    });
}

bool ZRActionRouter::sendActionFrom(const QString &action, QObject *sender)
{
    QWidget *window = nullptr;
    // A sender that is no widget, such as a QAction, falls through to the active window.
    if (auto *widget = qobject_cast<QWidget *>(sender))
        window = widget->window();
    if (!window)
        window = QApplication::activeWindow();
    if (ZRActionRouter *router = forWindow(window))
        return router->sendAction(action, sender);
    // Reached only without a window: the application target must pass the same two checks, respond
    // and then validate, here with no item.
    ZRActionTarget *application = asTarget(g_applicationTarget);
    if (!application || !application->respondsToAction(action)
        || !application->validateAction(action, nullptr))
        return false;
    application->performAction(action, sender);
    return true;
}
