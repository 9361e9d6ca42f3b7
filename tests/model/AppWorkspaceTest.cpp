// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/AppWorkspace.h"

#include "ModelTestSupport.h"
#include "support/ZqLogRecorder.h"

namespace
{

using AppWorkspaceTest = ModelFixture;

// Checks that a context hierarchy shares one workspace, kept in the root context's user info, and
// how the workspace's own tag cache behaves. Reads from a child climb to the root, writes on a
// child are redirected there with a warning, and an unusable stored value reads as null. A log
// recorder is created just before the calls under test, so setup does not count towards the
// expected warnings.
TEST_F(AppWorkspaceTest, ChildContextsReachTheRootsWorkspace)
{
    auto workspace = std::make_shared<AppWorkspace>();
    zqSetWorkspace(*main, workspace);
    auto child = main->makePrivateChild();
    auto grandchild = child->makePrivateChild();

    ZqLogRecorder log;
    EXPECT_EQ(zqWorkspace(*main), workspace);
    EXPECT_EQ(zqWorkspace(*grandchild), workspace);
    EXPECT_TRUE(log.messages(ZqLogLevel_warning).isEmpty());
}

TEST_F(AppWorkspaceTest, SettingOnAChildLandsOnTheRootWithAWarning)
{
    auto child = main->makePrivateChild();
    auto workspace = std::make_shared<AppWorkspace>();

    ZqLogRecorder log;
    zqSetWorkspace(*child, workspace);
    EXPECT_EQ(log.messages(ZqLogLevel_warning),
              QStringList{QStringLiteral(
                  "Attempting to set workspace on child context - setting on parent instead")});
    EXPECT_EQ(zqWorkspace(*main), workspace);
    // The value must not be stored on the child as well, or the two contexts could later disagree.
    EXPECT_FALSE(child->userInfo(QStringLiteral("workspace")).isValid());
}

TEST_F(AppWorkspaceTest, MissingOrForeignValueGivesNoWorkspaceAndAWarning)
{
    // The invalid variant stands for a value never set, the string for one of the wrong type. Both
    // must end in null and the same single warning.
    for (const QVariant &stored : {QVariant(), QVariant(QStringLiteral("not a workspace"))}) {
        // An invalid variant has no type name, and a null pointer must not reach the trace.
        SCOPED_TRACE(stored.typeName() ? stored.typeName() : "nothing");
        main->setUserInfo(QStringLiteral("workspace"), stored);
        ZqLogRecorder log;
        EXPECT_EQ(zqWorkspace(*main), nullptr);
        EXPECT_EQ(log.messages(ZqLogLevel_warning),
                  QStringList{QStringLiteral("Workspace not set in userInfo of NSManagedObjectContext")});
    }
}

TEST(AppWorkspaceCache, StartsInDollarsAndForgetsEveryTitleOfATag)
{
    AppWorkspace workspace;
    EXPECT_EQ(workspace.defaultCurrency(), QStringLiteral("USD"));
    workspace.setDefaultCurrency(QStringLiteral("EUR"));
    EXPECT_EQ(workspace.defaultCurrency(), QStringLiteral("EUR"));

    // Two spellings share the uid t1 and are separate entries. Forgetting t1 therefore has to drop
    // both, not just the first match, while Food under t2 stays.
    workspace.cacheTagUid(QStringLiteral("Travel"), QStringLiteral("t1"));
    workspace.cacheTagUid(QStringLiteral("travel"), QStringLiteral("t1"));
    workspace.cacheTagUid(QStringLiteral("Food"), QStringLiteral("t2"));
    EXPECT_EQ(workspace.cachedTagUid(QStringLiteral("travel")), QStringLiteral("t1"));

    workspace.forgetTagUid(QStringLiteral("t1"));
    EXPECT_EQ(workspace.cachedTagUid(QStringLiteral("Travel")), std::nullopt);
    EXPECT_EQ(workspace.cachedTagUid(QStringLiteral("travel")), std::nullopt);
    EXPECT_EQ(workspace.cachedTagUid(QStringLiteral("Food")), QStringLiteral("t2"));

    workspace.clearTagCache();
    EXPECT_EQ(workspace.cachedTagUid(QStringLiteral("Food")), std::nullopt);
}

} // namespace
