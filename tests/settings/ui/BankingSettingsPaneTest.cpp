// SPDX-License-Identifier: AGPL-3.0-or-later
#include "settings/ui/BankingSettingsPane.h"

#include "SettingsLibrary.h"
#include "settings/ui/SettingsTextField.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Types into the bank fields as a user would and checks what reaches the shared settings record
// and how often it is saved. The text is stored as typed, with its small letters and spaces.
TEST(BankingSettingsPaneTest, StoresTheTypedTextUnchangedOncePerEdit)
{
    SettingsLibrary settings;
    BankingSettingsPane pane(&settings.records);
    pane.show();
    EXPECT_TRUE(pane.ibanField()->text().isEmpty());
    EXPECT_FALSE(pane.ibanField()->placeholderText().isEmpty());
    // Drops saves made while the pane was set up, so that only the edits count.
    settings.saves.clear();

    pane.ibanField()->setFocus();
    QTest::keyClicks(pane.ibanField(), u"de12 3456 7890 1234 5678 90"_s);
    QTest::keyClick(pane.ibanField(), Qt::Key_Return);
    EXPECT_EQ(settings.shared().sSepaDebitorIBAN(), u"de12 3456 7890 1234 5678 90"_s);
    pane.bicField()->setFocus();
    QTest::keyClicks(pane.bicField(), u"x"_s);
    QTest::keyClick(pane.bicField(), Qt::Key_Return);
    EXPECT_EQ(settings.shared().sSepaDebitorBIC(), u"x"_s);
    // Leaving the first field after Return must not save it a second time.
    EXPECT_EQ(settings.saves.count(), 2);

    pane.bicField()->selectAll();
    QTest::keyClick(pane.bicField(), Qt::Key_Backspace);
    QTest::keyClick(pane.bicField(), Qt::Key_Return);
    const StoreValue stored = settings.shared().object()->value(u"sSepaDebitorBIC"_s);
    // An emptied field is stored as a text value, not as a missing one.
    EXPECT_EQ(stored.kind(), StoreValue::Kind::text);
}

} // namespace
