// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ui/ZqViewControllerBase.h"

#include <QPointer>
#include <QWidget>

// A container for forms: assigning a view controller (or a bare view) makes that view its only child,
// filling it, and makes the window around it take the size the view asks for, keeping its top edge.
// The container keeps the controller alive (as its child) but does not make it a child controller.
class ExtensionView : public QWidget
{
    Q_OBJECT
public:
    explicit ExtensionView(QWidget *parent = nullptr);

    ZqViewControllerBase *containerViewController() const { return m_containerViewController; }

    // None changes nothing else: the shown view stays.
    void setContainerViewController(ZqViewControllerBase *controller);

    QWidget *containerView() const { return m_containerView; }

    void setContainerView(QWidget *view);

private:
    void embed(QWidget *view);

    QPointer<ZqViewControllerBase> m_containerViewController;
    QPointer<QWidget> m_containerView;
};
