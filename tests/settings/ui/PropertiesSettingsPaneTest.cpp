// SPDX-License-Identifier: AGPL-3.0-or-later
#include "settings/ui/PropertiesSettingsPane.h"

#include "SettingsLibrary.h"
#include "settings/ui/SettingsChoice.h"

#include <QCheckBox>
#include <QComboBox>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Drives the pop-ups, picker and switches of the properties pane and checks that each choice
// reaches the shared settings record unchanged. Every test builds a fresh library and a pane on
// its records, then compares control and record after each step. Values pass through as they are
// stored: the pane neither corrects an unknown code nor adjusts an impossible date.
TEST(PropertiesSettingsPaneTest, JournalCodesFromUnsetToWeeks)
{
    SettingsLibrary settings;
    settings.shared().setSJournalViewPerYear(0);
    PropertiesSettingsPane pane(&settings.records);
    // A stored 0 means that no journal setting was made, and the pop-up shows it as Month.
    EXPECT_EQ(pane.journalPopup()->currentText(), u"Month"_s);
    // 52 is the entry's data, not its row; the helper searches for it and fails the test if no
    // entry carries it.
    choose(pane.journalPopup(), 52);
    EXPECT_EQ(settings.shared().sJournalViewPerYear(), 52);
    choose(pane.journalPopup(), 6);
    EXPECT_EQ(settings.shared().sJournalViewPerYear(), 6);

    // A code no entry stands for marks none and stays stored.
    settings.shared().setSJournalViewPerYear(2);
    // The write above bypassed the pane, so the context has to report the change before the pop-up
    // follows it.
    settings.library->moc()->processPendingChanges();
    // An index of -1 is a QComboBox without a selection. Showing the nearest entry instead would
    // misstate the record.
    EXPECT_EQ(pane.journalPopup()->currentIndex(), -1);
    EXPECT_EQ(settings.shared().sJournalViewPerYear(), 2);
}

TEST(PropertiesSettingsPaneTest, FinancialYearStartIsStoredAsChosen)
{
    SettingsLibrary settings;
    PropertiesSettingsPane pane(&settings.records);
    // A new library's financial year starts on 1 January.
    EXPECT_EQ(pane.financialYearDayPopup()->currentData().toInt(), 1);
    EXPECT_EQ(pane.financialYearMonthPopup()->currentData().toInt(), 1);
    // 31 February: the journal takes the month's last day where it computes dates.
    choose(pane.financialYearDayPopup(), 31);
    // Choosing February after 31 must not pull the day down to 28 or 29: day and month are stored
    // independently.
    choose(pane.financialYearMonthPopup(), 2);
    EXPECT_EQ(settings.shared().sFinancialYearDay(), 31);
    EXPECT_EQ(settings.shared().sFinancialYearMonth(), 2);
}

TEST(PropertiesSettingsPaneTest, SignificantDateAndTheTenPropertySwitches)
{
    SettingsLibrary settings;
    PropertiesSettingsPane pane(&settings.records);
    pane.significantDatePicker()->choose(1);
    EXPECT_TRUE(settings.shared().sPaymentDateSignificant());
    pane.significantDatePicker()->choose(0);
    EXPECT_FALSE(settings.shared().sPaymentDateSignificant());

    // The getters are paired with the pane's switches by index, so this list must keep the order
    // of propertySwitches().
    const QList<bool (SettingsSchema::*)() const> getters = {&SettingsSchema::sShowReference,
                                                             &SettingsSchema::sShowTitle,
                                                             &SettingsSchema::sShowTax,
                                                             &SettingsSchema::sShowContact,
                                                             &SettingsSchema::sShowCategory,
                                                             &SettingsSchema::sShowTag,
                                                             &SettingsSchema::sShowNotes,
                                                             &SettingsSchema::sShowPayment,
                                                             &SettingsSchema::sShowBank,
                                                             &SettingsSchema::sShowID};
    // Equal sizes are asserted first, because the loop uses one index for both lists.
    ASSERT_EQ(pane.propertySwitches().size(), getters.size());
    for (int i = 0; i < getters.size(); ++i) {
        SCOPED_TRACE(pane.propertySwitches().at(i)->text().toStdString());
        QCheckBox *box = pane.propertySwitches().at(i);
        // The value is read before the click, so the test holds for switches that start on and for
        // those that start off.
        const bool before = (settings.shared().*getters.at(i))();
        EXPECT_EQ(box->isChecked(), before);
        box->click();
        // The getter is called again through its member pointer: one click must have turned the
        // stored value round.
        EXPECT_EQ((settings.shared().*getters.at(i))(), !before);
    }
}

} // namespace
