// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ViewGeometry.h"

#include <cmath>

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

QList<QWidget *> children(QWidget *view)
{
    return view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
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
    view->move(int(center.x() - view->width() * 0.5), int(center.y() - view->height() * 0.5));
}

void zqSetCenterX(QWidget *view, double value)
{
    zqSetCenter(view, QPointF(rounded(value), view->geometry().center().y() + 0.5));
}

void zqSetCenterY(QWidget *view, double value)
{
    zqSetCenter(view, QPointF(view->geometry().center().x() + 0.5, rounded(value)));
}

void zqSetSizeWithAspectFit(QWidget *view, const QSizeF &size)
{
    if (view->width() == 0 || view->height() == 0)
        return;
    const double ratio = std::min(size.width() / view->width(), size.height() / view->height());
    if (ratio < 1)
        zqSetSize(view, QSizeF(view->width() * ratio, view->height() * ratio));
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
