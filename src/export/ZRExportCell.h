// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/Decimal.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <cstdint>

// One cell of an export row as the writers of many rows read it: no value, a text, an amount or a date.
// A plain value whose room a row reuses from document to document, so that reading a cell allocates
// nothing (a Decimal in a QVariant is allocated for each cell).
struct ZRExportCell {
    enum class Kind : std::uint8_t { none, text, amount, date };

    Kind kind = Kind::none;
    QString text;
    Decimal amount;
    QDateTime date;

    void setNone() { kind = Kind::none; }

    void setText(QString value)
    {
        kind = Kind::text;
        text = std::move(value);
    }

    void setAmount(const Decimal &value)
    {
        kind = Kind::amount;
        amount = value;
    }

    void setDate(QDateTime value)
    {
        kind = Kind::date;
        date = std::move(value);
    }

    // The cell as the single-document readers take it: an invalid QVariant for no value, an amount as
    // its Decimal.
    QVariant toVariant() const
    {
        switch (kind) {
        case Kind::none:
            return {};
        case Kind::text:
            return text;
        case Kind::amount:
            return QVariant::fromValue(amount);
        case Kind::date:
            return date;
        }
        return {};
    }
};
