// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>

// Geometry and tree helpers for widgets. Main thread only.

// The origin that keeps a frame of the size inside the room (a screen's available geometry): moved left
// and up as far as it sticks out past the right and bottom edges, then right and down to the left and
// top edges, which win for a frame larger than the room.
QPoint zqOriginKeptInside(QPoint origin, QSize size, const QRect &room);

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
// A text tree of class names, one tab deeper per level.
QString zqShowSubviews(QWidget *view, const QString &indent = {});
// For debugging layouts: appends a line per view, a marker repeated `level` times ("**" hidden or fully
// transparent, "--" shown), the level, the class name and the geometry ("{{x, y}, {w, h}}"), then the
// children one level deeper.
void zqDumpView(const QWidget *view, int level, QString &into);
