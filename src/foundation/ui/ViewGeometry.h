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

// Shrinks the view with its proportions, first to the height and then to the width of the size; never
// grows it, and the origin stays. Sizes are whole pixels that never exceed the bound.
void zqFitInSize(QWidget *view, const QSizeF &size);
// Lets the view take all the room a layout offers in both directions (Expanding), or gives it back the
// widget's default policy (Preferred). Returns the view.
QWidget *zqSetStretch(QWidget *view, bool stretch);
// Resizes the view to its size hint and keeps the given edges where they were: Qt::RightEdge keeps the
// right edge (the view grows to the left), Qt::BottomEdge the bottom edge (it grows upwards); the left and
// top edges stay otherwise. For views placed by hand in a parent without layout.
void zqSizeToFit(QWidget *view, Qt::Edges keptEdges = {});
// The origin that keeps a frame of the size inside the room (a screen's available geometry): moved left
// and up as far as it sticks out past the right and bottom edges, then right and down to the left and
// top edges, which win for a frame larger than the room.
QPoint zqOriginKeptInside(QPoint origin, QSize size, const QRect &room);
// True when the view is the one its window gives the keyboard focus, also while the window is inactive.
bool zqIsFirstResponder(const QWidget *view);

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
// For debugging layouts: appends a line per view, a marker repeated `level` times ("**" hidden or fully
// transparent, "--" shown), the level, the class name and the geometry ("{{x, y}, {w, h}}"), then the
// children one level deeper.
void zqDumpView(const QWidget *view, int level, QString &into);
