// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ui/ZRInfoFooterState.h"

namespace ZRInfoFooterState
{

// Decides from plain values which single action the footer offers and which title its confirm
// button carries.
Action actionFor(bool busy, bool confirmed, int revisionSafetyMode)
{
    if (busy)
        return Action::progress;
    // With mode 0 a confirmed document fails this test and the next, and so ends at none.
    if (confirmed && revisionSafetyMode != 0)
        return Action::unlock;
    if (!confirmed)
        return Action::confirm;
    return Action::none;
}

bool confirmsPaid(bool showPayment, bool isReceipt, bool altDown)
{
    return showPayment && isReceipt && altDown;
}

QString confirmTitleKey(int revisionSafetyMode, bool showPayment, bool isReceipt, bool altDown)
{
    // The mode is tested first: outside mode 0 the title ignores Alt.
    if (revisionSafetyMode != 0)
        return QStringLiteral("gobd.finalize");
    return confirmsPaid(showPayment, isReceipt, altDown) ? QStringLiteral("Confirm and Paid")
                                                         : QStringLiteral("Confirm and Next");
}

} // namespace ZRInfoFooterState
