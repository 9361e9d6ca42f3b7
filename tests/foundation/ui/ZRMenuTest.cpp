// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZRMenu.h"

#include "foundation/ZqLocalizedString.h"
#include "foundation/ui/ZRButton.h"

#include <gtest/gtest.h>

// Localises a menu against a temporary German table, checking its title and its item, and checks
// that a button has the strong focus policy.
TEST(ZRMenuTest, AwakeningTranslatesTitleAndItems)
{
    const QHash<QString, QString> saved = ZqStringTable::mainTable().entries();
    ZqStringTable::mainTable().replace({{"File", "Ablage"}, {"Close", "Schließen"}});
    ZRMenu menu(QStringLiteral("File"));
    menu.addAction(QStringLiteral("Close"));
    menu.localizeTexts();
    // Restored as soon as the menu has its texts; the checks below read the menu and not the
    // table.
    ZqStringTable::mainTable().replace(saved);
    EXPECT_EQ(menu.title(), QStringLiteral("Ablage"));
    EXPECT_EQ(menu.actions().first()->text(), QStringLiteral("Schließen"));
}

TEST(ZRMenuTest, ButtonsAlwaysTakeTheKeyboardFocus)
{
    ZRButton button;
    EXPECT_EQ(button.focusPolicy(), Qt::StrongFocus);
}
