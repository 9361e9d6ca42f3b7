// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/pdf/PdfObject.h"

// Looks entries up by a linear scan, so the first of two equal keys wins and the pointer holds
// only while entries is unchanged. Numbers are read by type, never converted from text.
const PdfObject *PdfObject::value(QByteArrayView key) const
{
    for (const auto &[name, object] : entries) {
        if (name == key)
            return &object;
    }
    return nullptr;
}

std::optional<qint64> PdfObject::integerValue() const
{
    if (type != Type::integer)
        return std::nullopt;
    return integer;
}

std::optional<double> PdfObject::number() const
{
    if (type == Type::real)
        return real;
    if (type == Type::integer)
        return double(integer);
    return std::nullopt;
}
