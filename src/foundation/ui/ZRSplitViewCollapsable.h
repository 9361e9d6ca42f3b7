// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ui/ZRSplitView.h"

#include <QAbstractButton>
#include <QPointer>

// The two-pane split view whose second (right-hand) pane collapses and comes back through a toggle
// button, returning the divider to where it stood. isCollapsed follows the panes, whether the toggle,
// a drag to the far right or a layout collapsed them. Main thread only.
class ZRSplitViewCollapsable : public ZRSplitView
{
    Q_OBJECT
    Q_PROPERTY(bool isCollapsed READ isCollapsed NOTIFY isCollapsedChanged)
public:
    explicit ZRSplitViewCollapsable(QWidget *parent = nullptr);

    QAbstractButton *toggleButton() const { return m_toggleButton; }

    void setToggleButton(QAbstractButton *button);

    QWidget *toggleGroupView() const { return m_toggleGroupView; }

    void setToggleGroupView(QWidget *group);

    bool isCollapsed() const { return m_isCollapsed; }

    double lastDividerPosition() const { return m_lastDividerPosition; }

    bool canCollapseSubview(int index) const;
    void updateSplitview() override;

public Q_SLOTS:
    void doToggleCollapse();

Q_SIGNALS:
    void isCollapsedChanged(bool collapsed);

protected:
    int dragLimit() const override;

private:
    void recomputeCollapsed();
    void updateToggleControls();

    QPointer<QAbstractButton> m_toggleButton;
    QPointer<QWidget> m_toggleGroupView;
    double m_lastDividerPosition = 0;
    bool m_isCollapsed = false;
};
