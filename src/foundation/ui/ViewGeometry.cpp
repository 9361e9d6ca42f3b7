// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ViewGeometry.h"

#include <QGraphicsOpacityEffect>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace
{

int rounded(double value)
{
    return int(std::round(value));
}

int ceiled(double value)
{
    return int(std::ceil(value));
}

// Down to whole pixels, yet a product that lands a hair below a whole number (49.999999) stays that number.
int flooredSize(double value)
{
    return std::max(0, int(std::floor(value + 1e-9)));
}

QList<QWidget *> children(const QWidget *view)
{
    return view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
}

bool isFullyTransparent(const QWidget *view)
{
    if (view->isWindow() && view->windowOpacity() == 0)
        return true;
    const auto *effect = qobject_cast<const QGraphicsOpacityEffect *>(view->graphicsEffect());
    return effect && effect->isEnabled() && effect->opacity() == 0;
}

} // namespace

void zqSetLeft(QWidget *view, double value)
{
    view->move(rounded(value), view->y());
}

void zqSetY(QWidget *view, double value)
{
    view->move(view->x(), rounded(value));
}

void zqSetRight(QWidget *view, double value)
{
    view->move(rounded(value - view->width()), view->y());
}

void zqSetWidth(QWidget *view, double value)
{
    view->resize(ceiled(value), view->height());
}

void zqSetHeight(QWidget *view, double value)
{
    view->resize(view->width(), ceiled(value));
}

void zqSetSize(QWidget *view, const QSizeF &size)
{
    view->resize(ceiled(size.width()), ceiled(size.height()));
}

void zqSetCenter(QWidget *view, const QPointF &center)
{
    view->move(rounded(center.x() - view->width() * 0.5), rounded(center.y() - view->height() * 0.5));
}

// QRect::center() divides whole pixels and misses the true centre by half a pixel for even sizes.
void zqSetCenterX(QWidget *view, double value)
{
    zqSetCenter(view, QPointF(rounded(value), QRectF(view->geometry()).center().y()));
}

void zqSetCenterY(QWidget *view, double value)
{
    zqSetCenter(view, QPointF(QRectF(view->geometry()).center().x(), rounded(value)));
}

void zqSetSizeWithAspectFit(QWidget *view, const QSizeF &size)
{
    if (view->width() == 0 || view->height() == 0)
        return;
    const double ratio = std::min(size.width() / view->width(), size.height() / view->height());
    if (ratio < 1)
        zqSetSize(view, QSizeF(view->width() * ratio, view->height() * ratio));
}

void zqFitInSize(QWidget *view, const QSizeF &size)
{
    double width = view->width();
    double height = view->height();
    if (height != 0 && height > size.height()) {
        width *= size.height() / height;
        height = size.height();
    }
    if (width != 0 && width >= size.width()) {
        height *= size.width() / width;
        width = size.width();
    }
    view->resize(flooredSize(width), flooredSize(height));
}

QWidget *zqSetStretch(QWidget *view, bool stretch)
{
    const QSizePolicy::Policy policy = stretch ? QSizePolicy::Expanding : QSizePolicy::Preferred;
    view->setSizePolicy(policy, policy);
    return view;
}

void zqSizeToFit(QWidget *view, Qt::Edges keptEdges)
{
    const QRect before = view->geometry();
    view->adjustSize();
    QPoint origin = before.topLeft();
    if (keptEdges & Qt::RightEdge)
        origin.rx() -= view->width() - before.width();
    if (keptEdges & Qt::BottomEdge)
        origin.ry() -= view->height() - before.height();
    view->move(origin);
}

QPoint zqOriginKeptInside(QPoint origin, QSize size, const QRect &room)
{
    const int x = std::max(room.left(), std::min(origin.x(), room.right() + 1 - size.width()));
    const int y = std::max(room.top(), std::min(origin.y(), room.bottom() + 1 - size.height()));
    return {x, y};
}

bool zqIsFirstResponder(const QWidget *view)
{
    return view && view->window()->focusWidget() == view;
}

int zqPackVertically(QWidget *view, double gap, double top, double bottom)
{
    double sum = bottom;
    const QList<QWidget *> list = children(view);
    for (QWidget *child : list) {
        if (!child->isHidden())
            sum += rounded(child->height() + gap);
    }
    zqSetHeight(view, rounded(sum - gap + top));
    // Widgets count from the top, so the first child sits `bottom` below the top edge.
    double offset = bottom;
    for (QWidget *child : list) {
        if (child->isHidden())
            continue;
        child->move(child->x(), rounded(offset));
        offset += rounded(child->height() + gap);
    }
    return view->height();
}

int zqPackHorizontally(QWidget *view, double gap, double left)
{
    double x = left;
    const QList<QWidget *> list = children(view);
    for (QWidget *child : list) {
        if (child->isHidden())
            continue;
        zqSetLeft(child, x);
        x += rounded(child->width() + gap);
    }
    zqSetWidth(view, rounded(std::max(0.0, x - gap)));
    return int(x);
}

QWidget *zqFindSubViewByClassName(QWidget *view, const QString &className)
{
    if (!view)
        return nullptr;
    if (QLatin1String(view->metaObject()->className()) == className)
        return view;
    const QList<QWidget *> list = children(view);
    for (QWidget *child : list) {
        if (QWidget *found = zqFindSubViewByClassName(child, className))
            return found;
    }
    return nullptr;
}

void zqRemoveAllSubviews(QWidget *view)
{
    QList<QWidget *> list = children(view);
    while (!list.isEmpty()) {
        QWidget *last = list.takeLast();
        last->setParent(nullptr);
        last->deleteLater();
    }
}

QString zqShowSubviews(QWidget *view, const QString &indent)
{
    QString result = indent + QLatin1String(view->metaObject()->className()) + QLatin1Char('\n');
    const QList<QWidget *> list = children(view);
    for (QWidget *child : list)
        result += zqShowSubviews(child, indent + QLatin1Char('\t'));
    return result;
}

void zqDumpView(const QWidget *view, int level, QString &into)
{
    const QString marker = view->isHidden() || isFullyTransparent(view) ? u"**"_s : u"--"_s;
    const QRect frame = view->geometry();
    into += marker.repeated(level)
            + u"[%1] %2 {{%3, %4}, {%5, %6}}\n"_s.arg(level, 2)
                  .arg(QLatin1String(view->metaObject()->className()))
                  .arg(frame.x())
                  .arg(frame.y())
                  .arg(frame.width())
                  .arg(frame.height());
    for (const QWidget *child : children(view))
        zqDumpView(child, level + 1, into);
}
