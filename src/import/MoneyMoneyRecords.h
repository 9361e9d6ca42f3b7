// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqJsonValue.h"

#include <vector>

// The document JSON records of bank transactions pasted from the MoneyMoney banking application, one per
// transaction with a numeric "amount" (others are skipped): a document without file, tagged "MoneyMoney",
// whose "id" ("MoneyMoney-" and the transaction's id) lets a second paste update the first one's document.
// Amounts stay decimal: the gross is the amount's magnitude as exact decimal text, its sign tells credit.
std::vector<ZqJsonValue::Object> zqMoneyMoneyRecords(const ZqJsonValue::Array &transactions);
