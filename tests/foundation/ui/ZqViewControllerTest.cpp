// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZqViewController.h"

#include "support/ZqLogRecorder.h"

#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace
{

// The view life cycle's warnings ("#zqvc ...") logged while it lives.
class ScopedWarnings
{
public:
    QStringList lines() const { return m_recorder.messages(ZqLogLevel_warning, QStringLiteral("#zqvc ")); }

private:
    ZqLogRecorder m_recorder;
};

class ProbeController : public ZqViewController
{
public:
    explicit ProbeController(QStringList *calls)
        : m_calls(calls)
    {
    }

protected:
    void setupViewController() override { *m_calls << QStringLiteral("setup"); }

    void setupViewVisible() override { *m_calls << QStringLiteral("visible"); }

    void cleanupViewVisible() override { *m_calls << QStringLiteral("cleanup"); }

    void baseViewWillAppear() override { *m_calls << QStringLiteral("base-will-appear"); }

    void baseViewDidAppear() override { *m_calls << QStringLiteral("base-did-appear"); }

    void baseViewWillDisappear() override { *m_calls << QStringLiteral("base-will-disappear"); }

private:
    QStringList *m_calls;
};

} // namespace

TEST(ZqViewControllerTest, ShowAndHideRunTheHooksInOrder)
{
    QStringList calls;
    std::unique_ptr<ProbeController> controller(ZqViewControllerBase::create<ProbeController>(&calls));
    QWidget host;
    controller->view()->setParent(&host);
    EXPECT_EQ(controller->viewState(), ZqViewState::initial);
    for (int round = 0; round < 2; ++round) {
        host.show();
        EXPECT_EQ(controller->viewState(), ZqViewState::visible);
        host.hide();
    }
    EXPECT_EQ(calls,
              QStringList({"setup",
                           "base-will-appear",
                           "base-did-appear",
                           "visible",
                           "cleanup",
                           "base-will-disappear",
                           "base-will-appear",
                           "base-did-appear",
                           "visible",
                           "cleanup",
                           "base-will-disappear"}));
    EXPECT_EQ(controller->viewState(), ZqViewState::hidden);
}

TEST(ZqViewControllerTest, HidingTheViewItselfEndsTheVisiblePhase)
{
    QStringList calls;
    std::unique_ptr<ProbeController> controller(ZqViewControllerBase::create<ProbeController>(&calls));
    QWidget host;
    controller->view()->setParent(&host);
    host.show();
    controller->view()->hide();
    controller->view()->show();
    EXPECT_EQ(calls.count(QStringLiteral("setup")), 1);
    EXPECT_EQ(calls.count(QStringLiteral("visible")), 2);
    EXPECT_EQ(calls.count(QStringLiteral("cleanup")), 1);
    EXPECT_EQ(controller->viewState(), ZqViewState::visible);
}

TEST(ZqViewControllerTest, DestructionWhileVisibleCleansUpOnceAndWarns)
{
    ScopedWarnings warnings;
    QStringList calls;
    QWidget host;
    auto *controller = ZqViewControllerBase::create<ProbeController>(&calls);
    controller->view()->setParent(&host);
    host.show();
    const QString description = controller->description();
    delete controller;
    EXPECT_EQ(calls.count(QStringLiteral("cleanup")), 1);
    EXPECT_EQ(calls.last(), QStringLiteral("cleanup"));
    ASSERT_EQ(warnings.lines().size(), 1);
    EXPECT_EQ(warnings.lines().first(),
              QStringLiteral("#zqvc ") + description
                  + QStringLiteral(" #deinit while still visible - calling cleanup"));
}

TEST(ZqViewControllerTest, DestructionWhenHiddenRunsNoCleanup)
{
    QStringList calls;
    QWidget host;
    auto *controller = ZqViewControllerBase::create<ProbeController>(&calls);
    controller->view()->setParent(&host);
    host.show();
    host.hide();
    calls.clear();
    delete controller;
    EXPECT_TRUE(calls.isEmpty());
}

TEST(ZqViewControllerTest, DidAppearWithoutWillAppearWarnsAndChangesNothing)
{
    ScopedWarnings warnings;
    QStringList calls;
    std::unique_ptr<ProbeController> controller(ZqViewControllerBase::create<ProbeController>(&calls));
    controller->setFollowsViewVisibility(false);
    controller->viewDidAppear();
    EXPECT_EQ(controller->viewState(), ZqViewState::initial);
    EXPECT_TRUE(calls.isEmpty());
    ASSERT_EQ(warnings.lines().size(), 1);
    EXPECT_TRUE(warnings.lines().first().endsWith(QStringLiteral(" viewDidAppear unexpected state=initial")));

    controller->viewWillAppear();
    controller->viewDidAppear();
    controller->viewDidAppear();
    EXPECT_TRUE(warnings.lines().last().endsWith(QStringLiteral("unexpected state=visible")));
    EXPECT_EQ(calls.count(QStringLiteral("visible")), 1);
}

TEST(ZqViewControllerTest, InvalidatedControllerIgnoresAppearCallbacks)
{
    QStringList calls;
    std::unique_ptr<ProbeController> controller(ZqViewControllerBase::create<ProbeController>(&calls));
    controller->setFollowsViewVisibility(false);
    controller->setViewState(ZqViewState::invalidated);
    controller->viewWillAppear();
    controller->viewDidAppear();
    EXPECT_TRUE(calls.isEmpty());
    controller->viewWillDisappear();
    EXPECT_EQ(calls, QStringList({"base-will-disappear"}));
    EXPECT_EQ(controller->viewState(), ZqViewState::invalidated);
}

TEST(ZqViewControllerTest, ViewStateTexts)
{
    const char *texts[] = {"initial", "loaded", "visible", "hidden", "invalidated"};
    for (int raw = 0; raw < 5; ++raw) {
        SCOPED_TRACE(raw);
        EXPECT_EQ(zqViewStateText(ZqViewState(raw)), QString::fromLatin1(texts[raw]));
    }
}
