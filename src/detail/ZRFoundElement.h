// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/Decimal.h"

#include <QDateTime>
#include <QString>

#include <optional>

// A value the feature script located on a page, ready to be written into the document. The kind is the
// class: callers test the most specific class first. Immutable once made; main thread.
class ZRFoundElement
{
public:
    explicit ZRFoundElement(std::optional<QString> string);
    virtual ~ZRFoundElement();
    ZRFoundElement(const ZRFoundElement &) = delete;
    ZRFoundElement &operator=(const ZRFoundElement &) = delete;

    // The found text to be written (identifier, IBAN or VAT id).
    const std::optional<QString> &string() const { return m_string; }

private:
    std::optional<QString> m_string;
};

// An identifier such as an invoice number, written as the document's title.
class ZRFoundIdentifier : public ZRFoundElement
{
public:
    using ZRFoundElement::ZRFoundElement;
};

class ZRFoundIBAN : public ZRFoundElement
{
public:
    using ZRFoundElement::ZRFoundElement;
};

// A VAT id, written to the document's contact.
class ZRFoundVatId : public ZRFoundElement
{
public:
    using ZRFoundElement::ZRFoundElement;
};

class ZRFoundDate : public ZRFoundElement
{
public:
    ZRFoundDate(std::optional<QDateTime> date, std::optional<QString> string = std::nullopt);

    const std::optional<QDateTime> &date() const { return m_date; }

private:
    std::optional<QDateTime> m_date;
};

// An amount, already rounded to two fraction digits by whoever made it.
class ZRFoundNumber : public ZRFoundElement
{
public:
    ZRFoundNumber(std::optional<Decimal> decimalNumber, std::optional<QString> string = std::nullopt);

    const std::optional<Decimal> &decimalNumber() const { return m_decimalNumber; }

private:
    std::optional<Decimal> m_decimalNumber;
};
