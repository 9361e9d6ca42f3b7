// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ViewGeometry.h"

#include <QGraphicsOpacityEffect>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{

// Clamps window positions and walks widget trees to find or print views. The walks recurse through
// direct children, so a parent comes before its children and the depth is known at each level.
QList<QWidget *> children(const QWidget *view)
{
    return view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
}

bool isFullyTransparent(const QWidget *view)
{
    // Window opacity has a meaning only for top-level widgets; others are judged by their own
    // opacity effect. Transparent parents are not considered.
    if (view->isWindow() && view->windowOpacity() == 0)
        return true;
    const auto *effect = qobject_cast<const QGraphicsOpacityEffect *>(view->graphicsEffect());
    return effect && effect->isEnabled() && effect->opacity() == 0;
}

} // namespace

QPoint zqOriginKeptInside(QPoint origin, QSize size, const QRect &room)
{
    // QRect's right() is left + width - 1, hence the + 1. In a room from 0 with width 1000, a 300
    // wide frame at 800 moves to 700; one 1200 wide gets -200, which the outer max raises to 0.
    const int x = std::max(room.left(), std::min(origin.x(), room.right() + 1 - size.width()));
    const int y = std::max(room.top(), std::min(origin.y(), room.bottom() + 1 - size.height()));
    return {x, y};
}

QWidget *zqFindSubViewByClassName(QWidget *view, const QString &className)
{
    if (!view)
        return nullptr;
    // The name comes from the meta object, so a class without Q_OBJECT is found under its nearest
    // base that has it.
    if (QLatin1String(view->metaObject()->className()) == className)
        return view;
    const QList<QWidget *> list = children(view);
    for (QWidget *child : list) {
        if (QWidget *found = zqFindSubViewByClassName(child, className))
            return found;
    }
    return nullptr;
}

QString zqShowSubviews(QWidget *view, const QString &indent)
{
    // The view must not be null; it is used without a check.
    QString result = indent + QLatin1String(view->metaObject()->className()) + QLatin1Char('\n');
    const QList<QWidget *> list = children(view);
    for (QWidget *child : list)
        result += zqShowSubviews(child, indent + QLatin1Char('\t'));
    return result;
}

void zqDumpView(const QWidget *view, int level, QString &into)
{
    // isHidden() tells of the widget's own state, so a child of a hidden parent can still be
    // marked "--".
    const QString marker = view->isHidden() || isFullyTransparent(view) ? u"**"_s : u"--"_s;
    const QRect frame = view->geometry();
    // The top view at level 0 gets no marker; level 2 starts with "----[ 2]".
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
