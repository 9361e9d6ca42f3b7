// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/ZqPluginManager.h"

#include "support/ZqLogRecorder.h"

#include <QObject>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Tests how plugins are registered with a manager, what they are called and when they lose their
// view controller. Two small plugins write their own name into the controller when they are set
// up, so its list shows which setups really ran and in what order. A plugin's context has to
// become null in three ways: by detachAll, by the manager's destruction, and by the controller's
// own destruction.
class FakeViewController : public QObject
{
public:
    QStringList registered;
};

// Has the same body as the other plugin; only the class name differs, and that is what name is
// derived from.
class PluginEnv : public ZqPlugin<FakeViewController>
{
public:
    using ZqPlugin::ZqPlugin;

    void setupPlugin() override { context()->registered.append(name()); }
};

class PluginTree : public ZqPlugin<FakeViewController>
{
public:
    using ZqPlugin::ZqPlugin;

    void setupPlugin() override { context()->registered.append(name()); }
};

} // namespace

TEST(ZqPluginManagerTest, NameIsThePluginsOwnClass)
{
    FakeViewController controller;
    // The plain class name is expected, without the unnamed namespace the class sits in.
    EXPECT_EQ(PluginEnv(&controller).name(), u"PluginEnv"_s);
    EXPECT_EQ(PluginTree(&controller).name(), u"PluginTree"_s);
}

TEST(ZqPluginManagerTest, SecondPluginOfTheSameNameIsRefusedAndNotSetUp)
{
    ZqLogRecorder log;
    FakeViewController controller;
    ZqPluginManager manager;
    auto first = std::make_shared<PluginEnv>(&controller);
    // Another object of the same class: the manager has to compare names, as the two pointers
    // differ.
    auto second = std::make_shared<PluginEnv>(&controller);
    EXPECT_TRUE(manager.setupPlugin(first));
    EXPECT_TRUE(manager.setupPlugin(std::make_shared<PluginTree>(&controller)));
    EXPECT_FALSE(manager.setupPlugin(second));

    // PluginEnv stands here once, so the refused plugin was turned away before its setup and not
    // afterwards.
    EXPECT_EQ(controller.registered, QStringList({u"PluginEnv"_s, u"PluginTree"_s}));
    ASSERT_EQ(manager.plugins().size(), 2U);
    EXPECT_EQ(manager.plugins().front(), first);
    EXPECT_EQ(log.messages(ZqLogLevel_warning, u"Plugin "_s),
              QStringList{u"Plugin PluginEnv is already registered."_s});
}

TEST(ZqPluginManagerTest, DetachAllForgetsPluginsAndTheirContextWhileTheControllerLives)
{
    FakeViewController controller;
    ZqPluginManager manager;
    // The test holds its own shared pointers, so both plugins can still be asked after the manager
    // has let go of them.
    auto env = std::make_shared<PluginEnv>(&controller);
    auto tree = std::make_shared<PluginTree>(&controller);
    manager.setupPlugin(env);
    manager.setupPlugin(tree);

    manager.detachAll();

    EXPECT_TRUE(manager.plugins().empty());
    EXPECT_EQ(env->context(), nullptr);
    EXPECT_EQ(tree->context(), nullptr);
}

TEST(ZqPluginManagerTest, ReleasedManagerDetachesItsPlugins)
{
    FakeViewController controller;
    auto env = std::make_shared<PluginEnv>(&controller);
    {
        // The inner scope destroys the manager before the check, while the controller and the
        // plugin live on.
        ZqPluginManager manager;
        manager.setupPlugin(env);
    }
    EXPECT_EQ(env->context(), nullptr);
}

TEST(ZqPluginManagerTest, ContextIsNoneOnceTheControllerIsGone)
{
    auto controller = std::make_unique<FakeViewController>();
    // No manager is involved here, so the plugin itself has to notice that its controller is gone
    // and must not hand out a dangling pointer.
    PluginEnv env(controller.get());
    controller.reset();
    EXPECT_EQ(env.context(), nullptr);
}
