// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

// A plain text field bound to an optional text setting: a missing value shows as the empty text, and
// what the user types is stored as a present value, unchanged (an empty text stays an empty text, so a
// cleared field is told apart from a setting never made).
QString optionalStringBindingGet(const std::optional<QString> &value);
void optionalStringBindingSet(std::optional<QString> &value, const QString &text);
