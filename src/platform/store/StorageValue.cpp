// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/TimeIntervalExtensions.h"
#include "foundation/ZqLogger.h"
#include "platform/store/SqliteDatabasePrivate.h"
#include "platform/store/StorageValuePrivate.h"

#include <sqlite3.h>

#include <array>
#include <optional>

using namespace Qt::StringLiterals;

// Converts values between their form in memory and the form a database column holds. Writing goes
// by the value's own kind, and the attribute type is ignored. Reading goes by the attribute's
// type, since a stored number alone does not tell a date from a double or a Boolean from an
// integer. Decimals pass through readDecimal, which avoids a temporary string for usual texts.
StoreValue toStorageValue(AttributeType type, const StoreValue &value)
{
    Q_UNUSED(type);
    switch (value.kind()) {
    case StoreValue::Kind::boolean:
        return std::int64_t{value.toBool() ? 1 : 0};
    case StoreValue::Kind::decimal:
        return value.toDecimal().toString();
    case StoreValue::Kind::date:
        // Dividing by 1000.0 keeps the milliseconds as a fraction: 1234 ms is stored as 1.234.
        return static_cast<double>(value.toDate().toMSecsSinceEpoch()) / 1000.0;
    default:
        return value;
    }
}

std::optional<Decimal> readDecimal(const SqliteStatement &statement, int column)
{
    // A decimal's canonical text is short and plain ASCII: read from its bytes on the stack, without
    // building a QString first.
    const auto *data =
        reinterpret_cast<const unsigned char *>(sqlite3_column_text(statement.handle(), column));
    const int size = sqlite3_column_bytes(statement.handle(), column);
    std::array<char16_t, 64> buffer;
    // A NULL, or a text of more than 64 bytes, takes the slower way at the end.
    if (data && size <= static_cast<int>(buffer.size())) {
        unsigned char high = 0;
        for (int i = 0; i < size; ++i) {
            // Collects the bits of all bytes, so one test after the loop finds any non-ASCII byte.
            // Widening byte by byte is right for ASCII only; "1.5" collects 0x3F and passes.
            high |= data[i];
            buffer[static_cast<size_t>(i)] = data[i];
        }
        if (high < 0x80)
            return Decimal::fromString(QStringView(buffer.data(), size));
    }
    return Decimal::fromString(statement.text(column));
}

StoreValue readColumn(const SqliteStatement &statement, int column, const AttributeDescription &attribute)
{
    if (statement.isNull(column))
        return isScalar(attribute.type) ? attribute.defaultValue : StoreValue();
    switch (attribute.type) {
    case AttributeType::text:
        return statement.text(column);
    case AttributeType::data:
        return statement.blob(column);
    case AttributeType::decimal: {
        const std::optional<Decimal> decimal = readDecimal(statement, column);
        if (!decimal)
            zqLogWarning(u"#store a decimal column holds no number; read as nil: "_s + attribute.name);
        // A text that is no number costs only this value: the rest of the row is still read.
        return decimal ? StoreValue(*decimal) : StoreValue();
    }
    case AttributeType::date: {
        const double seconds = statement.real(column);
        return QDateTime::fromMSecsSinceEpoch(zqMillisecondsFromSeconds(seconds), Qt::UTC);
    }
    case AttributeType::boolean:
    case AttributeType::optionalBoolean:
        // Any number but 0 reads as true, not just the 1 that is written.
        return statement.int64(column) != 0;
    case AttributeType::integer16:
    case AttributeType::integer64:
        return statement.int64(column);
    case AttributeType::float32:
        return statement.real(column);
    case AttributeType::number:
        return statement.value(column);
    }
    return {};
}
