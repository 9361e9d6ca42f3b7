// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QWidget>

// Frame accessors and tree helpers for widgets: setters of positions round to whole pixels (halves
// away from zero), setters of sizes round up. Main thread only.
void zqSetLeft(QWidget *view, double value);
void zqSetY(QWidget *view, double value);
void zqSetRight(QWidget *view, double value);
void zqSetWidth(QWidget *view, double value);
void zqSetHeight(QWidget *view, double value);
void zqSetSize(QWidget *view, const QSizeF &size);
void zqSetCenter(QWidget *view, const QPointF &center);
void zqSetCenterX(QWidget *view, double value);
void zqSetCenterY(QWidget *view, double value);
// Shrinks the view by one factor until it fits the size; never grows it.
void zqSetSizeWithAspectFit(QWidget *view, const QSizeF &size);

// Stacks the visible children top to bottom, the first one `bottom` from the top edge and `top` the
// margin after the last; sets and returns the new height.
int zqPackVertically(QWidget *view, double gap = 0, double top = 0, double bottom = 0);
// Lines the visible children up left to right; sets the width and returns the next x.
int zqPackHorizontally(QWidget *view, double gap = 0, double left = 0);

template <typename T> T *zqDescendantOrSelf(QWidget *view)
{
    if (!view)
        return nullptr;
    if (auto *self = qobject_cast<T *>(view))
        return self;
    const QList<QWidget *> children = view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        if (T *found = zqDescendantOrSelf<T>(child))
            return found;
    }
    return nullptr;
}

template <typename T> T *zqAncestorOrSelf(QWidget *view)
{
    for (QWidget *widget = view; widget; widget = widget->parentWidget()) {
        if (auto *found = qobject_cast<T *>(widget))
            return found;
    }
    return nullptr;
}

// Like zqDescendantOrSelf but by exact class name: subclasses do not match.
QWidget *zqFindSubViewByClassName(QWidget *view, const QString &className);
void zqRemoveAllSubviews(QWidget *view);
// A text tree of class names, one tab deeper per level.
QString zqShowSubviews(QWidget *view, const QString &indent = {});
