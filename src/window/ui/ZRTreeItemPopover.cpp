// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ui/ZRTreeItemPopover.h"

#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"
#include "model/RecordLookup.h"
#include "platform/store/ManagedObjectContext.h"
#include "window/ZRDragDestinationTreeObject.h"
#include "window/ui/ZRSettingsPopoverView.h"
#include "window/ui/ZRTreeActionsProvider.h"
#include "window/ui/ZRTreeLibraryAccess.h"

#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

// Turns popover requests into a single popup that is reused while it stays open. A notification
// reaches handleShowTreeItemPopover, which defers to show or close; show finds the node's record,
// builds the content, fills the frame and places it on the screen. m_currentPopover ties the steps
// together and is cleared by close and by the event filter.
ZRTreeItemPopover::ZRTreeItemPopover(ZRTreeActionsProvider &provider, QObject *parent)
    : QObject(parent)
    , m_provider(&provider)
{
    const QPointer<ZRTreeItemPopover> guard(this);
    ZqNotificationCenter::defaultCenter().addObserver(this,
                                                      zq_showTreeItemPopover,
                                                      nullptr,
                                                      [guard](const ZqNotification &notification) {
                                                          if (guard)
                                                              guard->handleShowTreeItemPopover(notification);
                                                      });
}

ZRTreeItemPopover::~ZRTreeItemPopover()
{
    ZqNotificationCenter::defaultCenter().removeObserver(this);
    // The tree's window is the popup's parent and may have destroyed it already; the guarded
    // pointer is then null and the delete does nothing.
    delete m_currentPopover;
}

QRect ZRTreeItemPopover::fallbackAnchor(const QRect &viewBounds)
{
    // For bounds at 0,0 of 300 by 400 this gives x 200, y 175 and a size of 50 by 50.
    return {viewBounds.left() + viewBounds.width() - 100,
            viewBounds.top() + viewBounds.height() / 2 - 25,
            50,
            50};
}

void ZRTreeItemPopover::handleShowTreeItemPopover(const ZqNotification &notification)
{
    // The node and the button are taken now, guarded, and used once the current event is over.
    const bool hasObject = notification.object != nullptr;
    const QPointer<QObject> node = notification.userInfo.value(u"node"_s).value<QObject *>();
    const QPointer<QWidget> sender =
        qobject_cast<QWidget *>(notification.userInfo.value(u"sender"_s).value<QObject *>());
    const QRect rect = notification.userInfo.value(u"rect"_s).toRect();
    // hasObject is carried separately from the node, so a node destroyed meanwhile leads to
    // neither showing nor closing. With this object as context, the timer's call is dropped if the
    // popover owner is gone.
    QTimer::singleShot(0, this, [this, hasObject, node, sender, rect] {
        if (!hasObject)
            close();
        else if (node)
            show(node, sender, rect);
    });
}

void ZRTreeItemPopover::close()
{
    if (QWidget *popover = m_currentPopover) {
        // Cleared before hiding, so a request from here on builds a new popup instead of filling
        // the one about to go.
        m_currentPopover.clear();
        popover->hide();
        // Deferred because the call may come from the content's own callback; deleting at once
        // would destroy the widget whose code is still running.
        popover->deleteLater();
    }
}

void ZRTreeItemPopover::show(QObject *object, QWidget *sender, const QRect &senderRect)
{
    auto *node = dynamic_cast<ZRDragDestinationTreeObject *>(object);
    if (!node || !node->hasStoredUid())
        return;
    const std::shared_ptr<ZRTreeLibraryAccess> library = m_provider->treeLibrary();
    const std::shared_ptr<ManagedObjectContext> moc = library ? library->moc() : nullptr;
    QWidget *view = m_provider->treeActionsView();
    if (!moc || !view)
        return;
    ManagedObject *record = nullptr;
    // The lookup runs through the context and is waited for, which is why capturing the local by
    // reference works.
    moc->performAndWait([&] { record = zqGetRecordObject(moc.get(), u"BaseSchema"_s, node->uid()); });
    if (!record)
        return;
    if (!m_currentPopover) {
        auto *made = new QFrame(view->window(), Qt::Popup);
        made->setFrameShape(QFrame::StyledPanel);
        // Qt deletes the frame once it closes; the event filter installed next sees the Close
        // event first and forgets the pointer.
        made->setAttribute(Qt::WA_DeleteOnClose);
        made->installEventFilter(this);
        auto *layout = new QVBoxLayout(made);
        layout->setContentsMargins(12, 12, 12, 12);
        m_currentPopover = made;
    }
    QWidget *popover = m_currentPopover;
    const QPointer<QWidget> weak(popover);
    // The callback closes only the popup it was made for, not one opened later.
    ZRSettingsPopoverView *content = ZRSettingsPopoverView::makeSettingsPopover(*node, record, [this, weak] {
        if (weak && weak == m_currentPopover)
            close();
    });
    if (!content)
        return;
    // A reused popover gets the new content in place of the old.
    while (QLayoutItem *item = popover->layout()->takeAt(0)) {
        // A layout item does not own its widget, so both are deleted.
        delete item->widget();
        delete item;
    }
    content->setParent(popover);
    popover->layout()->addWidget(content);
    // Lays out the new content now, so that the size hint below reflects it and not the old
    // content.
    popover->layout()->activate();
    if (const QSize size = popover->sizeHint(); size.width() > 0 && size.height() > 0)
        popover->resize(size);
    QRect anchor;
    // A request without a rectangle carries a null one and takes the fallback anchor.
    if (sender && !senderRect.isNull())
        anchor = QRect(sender->mapToGlobal(senderRect.topLeft()), senderRect.size());
    else
        anchor = QRect(view->mapToGlobal(fallbackAnchor(view->rect()).topLeft()), QSize(50, 50));
    // Opens to the right of the anchor, centred on it.
    QRect frame(QPoint(anchor.right() + 1, anchor.center().y() - popover->height() / 2), popover->size());
    // Kept on the screen vertically when the row is near its top or bottom edge.
    if (const QScreen *screen = view->screen()) {
        const QRect available = screen->availableGeometry();
        // With a screen from 0 to 999 and a popup 200 high, a top of 850 is moved up to 800. The
        // outer max comes last, so a popup taller than the screen keeps its top edge visible.
        frame.moveTop(
            std::max(available.top(), std::min(frame.top(), available.bottom() + 1 - frame.height())));
    }
    popover->setGeometry(frame);
    popover->show();
    popover->raise();
}

bool ZRTreeItemPopover::eventFilter(QObject *watched, QEvent *event)
{
    // A click outside closes the popup; the popover is then forgotten, and the next request makes a new
    // one.
    if (watched == m_currentPopover.data() && event->type() == QEvent::Close)
        m_currentPopover.clear();
    // The base class answers false, so the popup still processes its own Close event.
    return QObject::eventFilter(watched, event);
}
