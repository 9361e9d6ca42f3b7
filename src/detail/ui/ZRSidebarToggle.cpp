// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRSidebarToggle.h"

#include "foundation/ZqLocalizedString.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QIcon>

using namespace Qt::StringLiterals;

namespace
{

// Keeps a small square button floating in the top-right corner of a scroll area's viewport. The
// button is a child of the scroll area, not of the viewport, and watches the viewport's events to
// call place() after each move or resize. The constructor places it once itself, as no such event
// need follow.
constexpr int side = 28;
constexpr int margin = 8;

} // namespace

ZRSidebarToggle::ZRSidebarToggle(QAbstractScrollArea *host)
    : QToolButton(host)
    , m_viewport(host->viewport())
{
    setObjectName(u"sidebarToggle"_s);
    setCheckable(true);
    setToolTip(zqLocalized(u"detail.sidebar.toggle"_s));
    setIcon(QIcon(u":/dk/icons/detail/sidebar.svg"_s));
    setIconSize(QSize(18, 18));
    setFixedSize(side, side);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    // Light enough to be seen over the grey around the pages and over a page itself.
    setStyleSheet(u"QToolButton { border: 1px solid rgba(0, 0, 0, 40); border-radius: 6px;"
                  " background: rgba(255, 255, 255, 215); }"
                  "QToolButton:hover { background: rgba(255, 255, 255, 255); }"
                  "QToolButton:checked { background: rgba(47, 111, 214, 70); }"_s);
    m_viewport->installEventFilter(this);
    place();
    show();
}

void ZRSidebarToggle::place()
{
    if (!m_viewport)
        return;
    const QRect area = m_viewport->geometry();
    // The viewport's geometry is in the host's coordinates, as is move(). QRect::right() is the
    // last pixel inside, hence the + 1: a viewport 400 wide at x 0 gives 399 + 1 - 8 - 28 = 364,
    // leaving 8 free.
    move(area.right() + 1 - margin - width(), area.top() + margin);
    raise();
}

bool ZRSidebarToggle::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_viewport && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        place();
    // The event is only observed and passed on, so the viewport still handles it.
    return QToolButton::eventFilter(watched, event);
}
