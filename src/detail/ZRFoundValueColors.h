// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QColor>

// The colours that mark each kind of found value, on the page and in the info fields; each made once on
// first use (the credit and debit colours live with the document colours, foundation/ui/ZqDocumentColors.h).
const QColor &dorvaneIbanColor();
const QColor &dorvaneVatIdColor();
const QColor &dorvaneTaxColor();
const QColor &dorvaneDateColor();
const QColor &dorvaneAmountColor();
const QColor &dorvaneIdentColor();

// The colour at another opacity (0 ... 1), as the info fields' highlights use it.
QColor zrWithAlpha(const QColor &color, double alpha);
