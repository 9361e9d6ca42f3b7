// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ui/ZqViewControllerBase.h"
#include "foundation/ui/ZqViewState.h"

// A view controller with a view life cycle: setupViewController() once before the view is first shown,
// then setupViewVisible() and cleanupViewVisible() strictly alternating while the view comes and goes,
// and a last cleanupViewVisible() when the controller dies while visible (create it with create<T>()).
// The appear and disappear callbacks come from the view's non-spontaneous show and hide events, or
// from a container that calls them itself after setFollowsViewVisibility(false). Main thread only.
class ZqViewController : public ZqViewControllerBase
{
    Q_OBJECT
public:
    explicit ZqViewController(QObject *parent = nullptr);
    ~ZqViewController() override;

    ZqViewState viewState() const { return m_viewState; }

    // Subclasses that tear themselves down early set invalidated; appear callbacks then do nothing.
    void setViewState(ZqViewState state) { m_viewState = state; }

    void setFollowsViewVisibility(bool follows) { m_followsViewVisibility = follows; }

    void viewWillAppear();
    void viewDidAppear();
    void viewWillDisappear();

protected:
    virtual void setupViewController() {}

    virtual void setupViewVisible() {}

    virtual void cleanupViewVisible() {}

    // The platform's own part of each callback; empty here, a hook for tests and containers.
    virtual void baseViewWillAppear() {}

    virtual void baseViewDidAppear() {}

    virtual void baseViewWillDisappear() {}

    bool eventFilter(QObject *watched, QEvent *event) override;
    void teardownBeforeDestruction() override;
    void viewDidLoad() override;

private:
    ZqViewState m_viewState = ZqViewState::initial;
    bool m_followsViewVisibility = true;
    QPointer<QWidget> m_watchedView;
};
