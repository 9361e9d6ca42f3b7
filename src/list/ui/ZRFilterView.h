// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ui/ZqView.h"

// The row of filter buttons: visible children side by side from the left, 6 points apart. When the row is
// narrower than the buttons want, the widest give up room first (down to a minimum) and show their titles
// shortened, with the whole title as their tool tip.
class ZRFilterView : public ZqView
{
    Q_OBJECT

public:
    explicit ZRFilterView(QWidget *parent = nullptr);

    // Sizes each visible button to its title and places it behind the previous one; hidden ones take no
    // room. The row's own frame stays as it is.
    void updateLayout();

protected:
    void resizeEvent(QResizeEvent *event) override;
};
