#include "foundation/ZqIsDebug.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// Nothing else in the test process reads the flag, so this test sees its first use.
TEST(ZqIsDebugTest, ReadsTheDefaultOnceOnFirstUse)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    {
        QSettings settings;
        settings.setValue(QStringLiteral("Debug"), true);
        settings.sync();
        EXPECT_TRUE(zqIsDebug());
        settings.remove(QStringLiteral("Debug"));
        settings.sync();
        EXPECT_TRUE(zqIsDebug()); // a change takes effect at the next launch
    }
    QSettings::setPath(QSettings::NativeFormat,
                       QSettings::UserScope,
                       qEnvironmentVariable("XDG_CONFIG_HOME"));
}

} // namespace
