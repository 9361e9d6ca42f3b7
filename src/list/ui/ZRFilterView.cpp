// SPDX-License-Identifier: AGPL-3.0-or-later
#include "list/ui/ZRFilterView.h"

#include <QAbstractButton>

#include <cmath>

ZRFilterView::ZRFilterView(QWidget *parent)
    : ZqView(parent)
{
}

void ZRFilterView::updateLayout()
{
    double x = 0.0;
    for (QObject *child : children()) {
        auto *view = qobject_cast<QWidget *>(child);
        if (!view || view->isHidden())
            continue;
        if (qobject_cast<QAbstractButton *>(view))
            view->resize(view->sizeHint());
        view->move(static_cast<int>(x), view->y());
        x = std::round(x + view->width() + 6.0);
    }
}
