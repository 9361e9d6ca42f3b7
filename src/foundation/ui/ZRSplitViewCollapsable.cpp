// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZRSplitViewCollapsable.h"

#include <algorithm>

ZRSplitViewCollapsable::ZRSplitViewCollapsable(QWidget *parent)
    : ZRSplitView(Qt::Horizontal, parent)
{
    // Reverses the base constructor's setting; otherwise the splitter would hold the second pane
    // at its minimum size instead of letting it reach 0.
    setChildrenCollapsible(true);
    connect(this, &ZRSplitView::subviewsResized, this, [this] {
        // The state is brought up to date first, because the controls display it.
        recomputeCollapsed();
        updateToggleControls();
    });
}

void ZRSplitViewCollapsable::setToggleButton(QAbstractButton *button)
{
    m_toggleButton = button;
    // setChecked() has no effect on a button that is not checkable.
    if (button)
        button->setCheckable(true);
    updateToggleControls();
}

void ZRSplitViewCollapsable::setToggleGroupView(QWidget *group)
{
    m_toggleGroupView = group;
    updateToggleControls();
}

bool ZRSplitViewCollapsable::canCollapseSubview(int index) const
{
    return count() >= 2 && index == 1;
}

int ZRSplitViewCollapsable::dragLimit() const
{
    // Dragging the divider to the far right collapses the second pane.
    return std::max(0, extent() - int(dividerThickness()));
}

void ZRSplitViewCollapsable::updateSplitview()
{
    if (count() == 0)
        return;
    // On a resize the base has just clamped the remembered second size up to its minimum. Setting
    // it back to 0 here keeps the pane shut, and the signal is emitted here because the base
    // version is bypassed.
    if (m_isCollapsed) {
        applySizes(std::max(0, extent() - int(dividerThickness())), 0);
        Q_EMIT subviewsResized();
        return;
    }
    ZRSplitView::updateSplitview();
}

void ZRSplitViewCollapsable::doToggleCollapse()
{
    if (count() == 0)
        return;
    const int available = std::max(0, extent() - int(dividerThickness()));
    if (m_isCollapsed) {
        // The rightmost divider position that still leaves the second pane its minimum. At an
        // extent of 1000 and a minimum of 200 it is 800: a remembered 900 reopens at 800, a
        // remembered 600 at 600.
        const double target = extent() - minRight();
        // Below 1 no usable position is remembered, as when the pane was never open before a
        // toggle.
        if (m_lastDividerPosition < 1.0)
            m_lastDividerPosition = target;
        // Clear the flag's layout rule first, or the collapsed layout would keep the pane shut.
        m_isCollapsed = false;
        setDividerPosition(int(std::min(target, m_lastDividerPosition)));
        // Restored so that recomputeCollapsed() notices the change and emits isCollapsedChanged;
        // with false it would return early.
        m_isCollapsed = true;
    } else {
        // Must be read before the next line moves the divider.
        m_lastDividerPosition = dividerPosition();
        applySizes(available, 0);
    }
    // applySizes() and setDividerPosition() emit nothing, so the state and the controls are
    // updated by hand.
    recomputeCollapsed();
    updateToggleControls();
}

void ZRSplitViewCollapsable::recomputeCollapsed()
{
    if (count() < 2)
        return;
    const QList<int> current = sizes();
    // Judged by the size the splitter really gave the pane, not by the one requested.
    const bool collapsed = current.at(1) == 0;
    if (collapsed == m_isCollapsed)
        return;
    m_isCollapsed = collapsed;
    Q_EMIT isCollapsedChanged(collapsed);
}

void ZRSplitViewCollapsable::updateToggleControls()
{
    // Both pointers are QPointers, so this also covers a control that has since been deleted.
    if (m_toggleButton)
        m_toggleButton->setChecked(m_isCollapsed);
    if (m_toggleGroupView)
        m_toggleGroupView->setVisible(m_isCollapsed);
}
