// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "model/TaxDetail.h"

#include <QString>

// The tax lines of a stored `taxDetailsJson` text: none for a null text, and none (with a warning in the
// log) for a text that is no object of numbers, so that no partial set of lines is ever summed. Any
// thread.
ZqTaxDetails zqTaxDetailsOfText(const QString &stored);
