// SPDX-License-Identifier: AGPL-3.0-or-later
#include "list/ui/ZRFilterView.h"

#include "list/ui/ZRFilterButton.h"

#include <QAbstractButton>
#include <QList>
#include <QResizeEvent>

#include <algorithm>
#include <limits>
#include <numeric>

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
    // What each needs to show its whole title: less than it wants, which the style widens to a minimum
    // that short titles ("Tag") do not need.
    QList<int> least;
    for (QObject *child : children()) {
        auto *view = qobject_cast<QWidget *>(child);
        if (!view || view->isHidden())
            continue;
        visible.append(view);
        const int natural = view->sizeHint().width();
        wanted.append(natural);
        const auto *filterButton = qobject_cast<ZRFilterButton *>(view);
        least.append(filterButton ? std::min(natural, filterButton->titleWidth()) : natural);
    }
    const int gaps = visible.isEmpty() ? 0 : gap * static_cast<int>(visible.size() - 1);
    const int room = width() - gaps;
    const auto sum = [](const QList<int> &widths) {
        return std::accumulate(widths.begin(), widths.end(), 0);
    };
    // Too narrow for what they want: the widening goes first, shared out evenly, and only a row too
    // narrow for the titles themselves shortens the widest.
    const bool tight = width() > 0 && sum(wanted) > room;
    const bool titlesFit = tight && sum(least) <= room;
    const int share = titlesFit ? (room - sum(least)) / static_cast<int>(visible.size()) : 0;
    const int cap = tight && !titlesFit ? widthCap(least, room) : std::numeric_limits<int>::max();
    int x = 0;
    for (qsizetype i = 0; i < visible.size(); ++i) {
        QWidget *view = visible.at(i);
        if (auto *button = qobject_cast<QAbstractButton *>(view)) {
            const QSize natural = button->sizeHint();
            const int minimum = std::min(natural.width(), button->fontMetrics().height() * 3);
            const int most = tight ? std::max(minimum, least.at(i)) : natural.width();
            const int fitted =
                titlesFit ? std::min(natural.width(), least.at(i) + share) : std::clamp(cap, minimum, most);
            button->resize(fitted, natural.height());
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
