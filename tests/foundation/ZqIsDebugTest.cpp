// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqIsDebug.h"

#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace
{

// The user settings of the test live in a folder of their own while it runs, whatever happens.
class ZqIsDebugTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
    }

    void setDebug(bool on)
    {
        QSettings settings;
        if (on)
            settings.setValue(QStringLiteral("Debug"), true);
        else
            settings.remove(QStringLiteral("Debug"));
        settings.sync();
    }

private:
    QTemporaryDir m_dir;
    // Puts back the settings path of the test run when the test ends.
    QScopeGuard<std::function<void()>> m_restore{[] {
        QSettings::setPath(QSettings::NativeFormat,
                           QSettings::UserScope,
                           qEnvironmentVariable("XDG_CONFIG_HOME"));
    }};
};

TEST_F(ZqIsDebugTest, TheDefaultIsReadFromTheUserSettings)
{
    EXPECT_FALSE(zqReadDebugDefault()) << "absent means off";
    setDebug(true);
    EXPECT_TRUE(zqReadDebugDefault());
    setDebug(false);
    EXPECT_FALSE(zqReadDebugDefault());
}

// Whichever value the first use found, later changes of the default do not change the flag.
TEST_F(ZqIsDebugTest, TheFlagKeepsWhatItsFirstUseFound)
{
    const bool first = zqIsDebug();
    setDebug(!first);
    EXPECT_EQ(zqIsDebug(), first);
    setDebug(first);
    EXPECT_EQ(zqIsDebug(), first);
}

} // namespace
