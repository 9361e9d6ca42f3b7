// SPDX-License-Identifier: AGPL-3.0-or-later
#include "settings/LibrarySettingsTab.h"

#include <gtest/gtest.h>

namespace
{

// Walks the library settings tabs in the order of their list and compares raw values and title
// keys as whole lists, so a tab that is added, dropped or moved fails the test.
TEST(LibrarySettingsTabTest, TabsStandInTheirOrderWithTheirKeys)
{
    QStringList raw;
    QStringList keys;
    for (const LibrarySettingsTab tab : librarySettingsTabs()) {
        raw.append(librarySettingsTabRawValue(tab));
        keys.append(librarySettingsTabTitleKey(tab));
        // Only the presence of an icon name is required; which icon it is stays open.
        EXPECT_FALSE(librarySettingsTabIconName(tab).isEmpty());
    }
    EXPECT_EQ(raw, (QStringList{"general", "properties", "observedFolders", "banking", "templates", "log"}));
    // The observed folders' key does not repeat the raw value.
    EXPECT_EQ(keys,
              (QStringList{"s.tab.general",
                           "s.tab.properties",
                           "s.tab.folders",
                           "s.tab.banking",
                           "s.tab.templates",
                           "s.tab.log"}));
}

} // namespace
