// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/Decimal.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>
#include <type_traits>
#include <variant>

// One attribute value of a record or one constant of a predicate: nothing (nil), a Boolean, a 64-bit
// integer, a double, an exact decimal, a text, bytes or a point in time. A value type, safe to copy
// between threads.
class StoreValue
{
public:
    enum class Kind { null, boolean, integer, real, decimal, text, data, date };

    StoreValue() = default;
    // Out of line: inlined copies of the variant trip GCC's maybe-uninitialized analysis at call sites.
    StoreValue(const StoreValue &other);
    StoreValue(StoreValue &&other) noexcept;
    StoreValue &operator=(const StoreValue &other);
    StoreValue &operator=(StoreValue &&other) noexcept;
    ~StoreValue();

    StoreValue(std::nullptr_t) {}

    StoreValue(bool value)
        : m_value(value)
    {
    }

    // Any integer type (int, qint64, std::int64_t, ...), held as a 64-bit integer.
    template <typename Integer>

    requires(std::is_integral_v<Integer> && !std::is_same_v<Integer, bool>) StoreValue(Integer value)
        : m_value(static_cast<std::int64_t>(value))
    {
    }

    StoreValue(double value)
        : m_value(value)
    {
    }

    // A decimal in 8-byte words: a Decimal's 128-bit mantissa would align a value holding one to 16
    // bytes, and make every value a context holds 48 bytes instead of 32.
    struct PackedDecimal {
        std::uint64_t low;
        std::uint64_t high;
        std::int32_t exponent;
        bool negative;

        static PackedDecimal of(const Decimal &value)
        {
            return {static_cast<std::uint64_t>(value.mantissa()),
                    static_cast<std::uint64_t>(value.mantissa() >> 64),
                    value.exponent(),
                    value.isNegative()};
        }

        Decimal unpacked() const
        {
            return Decimal::fromCanonicalParts((static_cast<unsigned __int128>(high) << 64) | low,
                                               exponent,
                                               negative);
        }

        friend bool operator==(const PackedDecimal &, const PackedDecimal &) = default;
    };

    StoreValue(const Decimal &value)
        : m_value(PackedDecimal::of(value))
    {
    }

    StoreValue(const QString &value)
        : m_value(value)
    {
    }

    StoreValue(QString &&value)
        : m_value(std::move(value))
    {
    }

    StoreValue(const char *) = delete; // say QStringLiteral or u""_s: a plain char pointer could be bytes

    StoreValue(const QByteArray &value)
        : m_value(value)
    {
    }

    StoreValue(const QDateTime &value);

    Kind kind() const { return static_cast<Kind>(m_value.index()); }

    bool isNull() const { return kind() == Kind::null; }

    // True for Booleans, integers, doubles and decimals.
    bool isNumeric() const;

    // The held value; each is only meaningful for its own kind (a Boolean is not read as an integer).
    bool toBool() const { return std::get<bool>(m_value); }

    std::int64_t toInt64() const { return std::get<std::int64_t>(m_value); }

    double toDouble() const { return std::get<double>(m_value); }

    Decimal toDecimal() const { return std::get<PackedDecimal>(m_value).unpacked(); }

    const QString &toText() const { return std::get<QString>(m_value); }

    const QByteArray &toData() const { return std::get<QByteArray>(m_value); }

    const QDateTime &toDate() const { return std::get<QDateTime>(m_value); }

    // The value read as one kind, as the schemas read their attributes: the text, the decimal (an integer
    // as a decimal too) or the date; none (a null text, no decimal, an invalid date) for nil and for a
    // value of any other kind.
    QString textOrNone() const { return kind() == Kind::text ? toText() : QString(); }

    std::optional<Decimal> decimalOrNone() const;

    QDateTime dateOrNone() const { return kind() == Kind::date ? toDate() : QDateTime(); }

    // Bridges to the Qt world (item models, JSON); an invalid QVariant is nil, a Decimal travels as itself.
    QVariant toVariant() const;
    static StoreValue fromVariant(const QVariant &variant);

    // The value as the logs and predicate descriptions show it: nil, 1 / 0, numbers plainly, texts quoted.
    QString description() const;

    // Same kind and same value; dates compare as instants. Cross-kind numeric equality is the predicate
    // engines' business, not this one.
    friend bool operator==(const StoreValue &a, const StoreValue &b);

private:
    std::variant<std::monostate, bool, std::int64_t, double, PackedDecimal, QString, QByteArray, QDateTime>
        m_value;
};

static_assert(sizeof(StoreValue) == 32);
