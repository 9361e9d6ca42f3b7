// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZRDecimalTransformer.h"

#include <QString>
#include <QVariant>

// The text of one cell of a text export: a date in the short style of the user's locale, an amount
// (Decimal) with grouping and two fraction digits, a Boolean as "1" or "0", other values as their text;
// an empty text for no value. Any thread.
QString zqExportCellText(const QVariant &value);
// The same with the locale's number symbols read once, for the many cells of one file.
QString zqExportCellText(const QVariant &value, const ZRDecimalTransformer::NumberSymbols &numbers);

// The text of an amount cell appended to room the caller keeps, for a writer of many cells.
void zqAppendExportAmountText(ZRDecimalTransformer::NumberText &text,
                              const Decimal &amount,
                              const ZRDecimalTransformer::NumberSymbols &numbers);

// A text that a spreadsheet would run as a formula (it begins with "=", "+", "-", "@", a tab or a carriage
// return) gets a leading apostrophe, which spreadsheets show as text. Amounts are numbers and never
// pass through here.
QString zqFormulaGuarded(const QString &text);
