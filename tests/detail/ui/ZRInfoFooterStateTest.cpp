// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRInfoFooterState.h"

#include <gtest/gtest.h>

using ZRInfoFooterState::Action;

// Runs tables of named cases through the functions that decide what the footer offers. One table
// maps busy, confirmed and mode to a single action; the other checks the paid decision together
// with the title key for the same inputs. The functions take plain values, so no sidebar or
// document is needed.
TEST(ZRInfoFooterStateTest, ShowsTheOneActionThatFitsTheDocument)
{
    struct ActionCase {
        const char *name;
        bool busy;
        bool confirmed;
        int mode;
        Action action;
    };

    // Busy is decided first, then confirmed: an unconfirmed document gets confirm even in mode 1,
    // and a confirmed one gets unlock for modes 1 and 2 but nothing for mode 0.
    const ActionCase cases[] = {
        {"BusyWinsOverEverything", true, true, 1, Action::progress},
        {"BusyUnconfirmed", true, false, 0, Action::progress},
        {"ConfirmedWithModeIsLocked", false, true, 1, Action::unlock},
        {"ConfirmedWithAnyOtherMode", false, true, 2, Action::unlock},
        {"Unconfirmed", false, false, 1, Action::confirm},
        {"ConfirmedModeZero", false, true, 0, Action::none},
    };
    for (const ActionCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ZRInfoFooterState::actionFor(c.busy, c.confirmed, c.mode), c.action);
    }
}

TEST(ZRInfoFooterStateTest, AltMarksPaidOnlyWithThePaymentPanelAndAnExpense)
{
    struct PaidCase {
        const char *name;
        int mode;
        bool showPayment;
        bool receipt;
        bool alt;
        bool paid;
        const char *title;
    };

    // Paid needs alt, the payment panel and a receipt together. In mode 1 the title is
    // gobd.finalize although paid is still true, so the title alone does not tell whether the
    // document gets marked.
    const PaidCase cases[] = {
        {"AltWithPaymentAndExpense", 0, true, true, true, true, "Confirm and Paid"},
        {"NoAlt", 0, true, true, false, false, "Confirm and Next"},
        {"AltWithoutPaymentPanel", 0, false, true, true, false, "Confirm and Next"},
        {"AltOnAPlainDocument", 0, true, false, true, false, "Confirm and Next"},
        {"RevisionSafeFinalises", 1, true, true, true, true, "gobd.finalize"},
    };
    for (const PaidCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ZRInfoFooterState::confirmsPaid(c.showPayment, c.receipt, c.alt), c.paid);
        EXPECT_EQ(ZRInfoFooterState::confirmTitleKey(c.mode, c.showPayment, c.receipt, c.alt),
                  QString::fromLatin1(c.title));
    }
}
