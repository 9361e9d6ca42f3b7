// SPDX-License-Identifier: AGPL-3.0-or-later
#include "window/ui/ZRScrollView.h"

#include "foundation/ZqLogger.h"
#include "foundation/ZqNotificationCenter.h"
#include "foundation/ZqNotificationNames.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QScrollBar>
#include <QThread>
#include <QTimer>

using namespace Qt::StringLiterals;

// Turns a burst of scroll bar changes into a single notification. A change of either bar restarts
// a single-shot timer, and the post goes out once 150 ms pass without another: movements at 0, 100
// and 200 ms give one post at about 350 ms. The object is a child of the area and the timer a
// child of the object, so both go with the area.
ZRScrollView::ZRScrollView(QAbstractScrollArea *area)
    : QObject(area)
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(closeDelayMs);
    connect(m_timer, &QTimer::timeout, this, &ZRScrollView::closePopoverAfterScrollDebounce);
    connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, &ZRScrollView::scrollViewDidScroll);
    connect(area->horizontalScrollBar(), &QScrollBar::valueChanged, this, &ZRScrollView::scrollViewDidScroll);
}

ZRScrollView::~ZRScrollView()
{
    zqLogDebug(u"#deinit ZRScrollView"_s);
}

void ZRScrollView::scrollViewDidScroll()
{
    m_timer->start();
}

void ZRScrollView::closePopoverAfterScrollDebounce()
{
    // A call from another thread is queued to this object's thread and returns at once.
    if (QThread::currentThread() != thread()) {
        const QPointer<ZRScrollView> guard(this);
        QMetaObject::invokeMethod(
            this,
            [guard] {
                if (guard)
                    guard->closePopoverAfterScrollDebounce();
            },
            Qt::QueuedConnection);
        return;
    }
    ZqNotificationCenter::defaultCenter().post(zq_showTreeItemPopover);
}
