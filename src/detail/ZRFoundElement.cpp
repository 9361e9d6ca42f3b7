// SPDX-License-Identifier: AGPL-3.0-or-later
#include "detail/ZRFoundElement.h"

#include <utility>

// Builds the found values: the date and number classes hand their text to the base and keep their
// own value beside it, and a part not given stays nullopt.
ZRFoundElement::ZRFoundElement(std::optional<QString> string)
    : m_string(std::move(string))
{
}

ZRFoundElement::~ZRFoundElement() = default;

ZRFoundDate::ZRFoundDate(std::optional<QDateTime> date, std::optional<QString> string)
    : ZRFoundElement(std::move(string))
    , m_date(std::move(date))
{
}

ZRFoundNumber::ZRFoundNumber(std::optional<Decimal> decimalNumber, std::optional<QString> string)
    : ZRFoundElement(std::move(string))
    , m_decimalNumber(std::move(decimalNumber))
{
}
