// SPDX-License-Identifier: AGPL-3.0-or-later
#include "list/ui/ZRFilterView.h"

#include "list/ui/ZRFilterButton.h"

#include <QAbstractButton>
#include <QList>
#include <QResizeEvent>

#include <algorithm>
#include <limits>

ZRFilterView::ZRFilterView(QWidget *parent)
    : ZqView(parent)
{
}

namespace
{

// The widest a button may be so that all fit in the room: the widest give up room first, the narrow ones
// keep their whole titles while they can.
int widthCap(QList<int> wanted, int room)
{
    std::sort(wanted.begin(), wanted.end());
    int used = 0;
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        const auto remaining = static_cast<int>(wanted.size() - i);
        if (used + wanted.at(i) * remaining > room)
            return std::max(0, (room - used) / remaining);
        used += wanted.at(i);
    }
    return std::numeric_limits<int>::max();
}

} // namespace

void ZRFilterView::updateLayout()
{
    constexpr int gap = 6;
    QList<QWidget *> visible;
    QList<int> wanted;
    for (QObject *child : children()) {
        auto *view = qobject_cast<QWidget *>(child);
        if (!view || view->isHidden())
            continue;
        visible.append(view);
        wanted.append(view->sizeHint().width());
    }
    const int gaps = visible.isEmpty() ? 0 : gap * static_cast<int>(visible.size() - 1);
    const int cap = width() > 0 ? widthCap(wanted, width() - gaps) : std::numeric_limits<int>::max();
    int x = 0;
    for (QWidget *view : visible) {
        if (auto *button = qobject_cast<QAbstractButton *>(view)) {
            const QSize natural = button->sizeHint();
            const int minimum = std::min(natural.width(), button->fontMetrics().height() * 3);
            button->resize(std::clamp(cap, minimum, natural.width()), natural.height());
            const auto *filterButton = qobject_cast<ZRFilterButton *>(button);
            const bool shortened = filterButton ? button->width() < filterButton->titleWidth()
                                                : button->width() < natural.width();
            button->setToolTip(shortened ? button->text() : QString());
        }
        view->move(x, view->y());
        x += view->width() + gap;
    }
}

void ZRFilterView::resizeEvent(QResizeEvent *event)
{
    ZqView::resizeEvent(event);
    updateLayout();
}
