// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>

// What the sidebar's footer offers for a document: the one action that fits its state, and how the
// confirm button reads. Pure rules, so the footer's widgets only show them.
namespace ZRInfoFooterState
{

enum class Action { progress, unlock, confirm, none };

// A busy document shows progress whatever else holds; a confirmed one is locked (unlock) while the mode
// is not 0; an unconfirmed one is confirmed; otherwise nothing.
Action actionFor(bool busy, bool confirmed, int revisionSafetyMode);

// Confirming marks paid only together with the payment panel and an expense: Alt alone does not.
bool confirmsPaid(bool showPayment, bool isReceipt, bool altDown);

// The localisation key of the confirm button: "gobd.finalize" in revision-safe mode, else "Confirm and
// Paid" while confirming would mark paid, else "Confirm and Next".
QString confirmTitleKey(int revisionSafetyMode, bool showPayment, bool isReceipt, bool altDown);

} // namespace ZRInfoFooterState
