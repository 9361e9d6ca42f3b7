// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/ComparisonArgumentPrivate.h"
#include "platform/store/StoreError.h"
#include "platform/store/TextMatchingPrivate.h"

#include <cstring>

using namespace Qt::StringLiterals;

namespace
{

// Prepares the constant of a comparison and orders two values. comparisonArgument() rejects text
// operators and options on other types, lets nil through, and then coerces the constant to a
// widened form of the attribute's type. compareValues() needs no attribute: for two numbers it
// chooses decimal, 64-bit integer or double comparison by their kinds, and other values must share
// a kind. An impossible comparison throws StoreError in the first and gives nullopt in the second.
bool isTextOperator(PredicateOperator op)
{
    return op == PredicateOperator::contains || op == PredicateOperator::beginsWith
           || op == PredicateOperator::endsWith || op == PredicateOperator::like;
}

// The number as a decimal, a Boolean counting as 0 or 1; nullopt for other kinds and for a real
// that Decimal::fromDouble() cannot convert.
std::optional<Decimal> asDecimal(const StoreValue &value)
{
    switch (value.kind()) {
    case StoreValue::Kind::boolean:
        return Decimal::fromInt64(value.toBool() ? 1 : 0);
    case StoreValue::Kind::integer:
        return Decimal::fromInt64(value.toInt64());
    case StoreValue::Kind::real:
        return Decimal::fromDouble(value.toDouble());
    case StoreValue::Kind::decimal:
        return value.toDecimal();
    default:
        return std::nullopt;
    }
}

// Needs only operator<, so it serves decimals, integers, doubles and sizes alike.
int sign(auto a, auto b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

StoreValue comparisonArgument(const AttributeDescription &attribute,
                              PredicateOperator op,
                              PredicateOptions options,
                              const StoreValue &constant)
{
    const bool isText = attribute.type == AttributeType::text;
    // Tested before nil is let through, so a `contains` on a date throws even when its constant is
    // nil.
    if ((isTextOperator(op) || options.caseInsensitive || options.diacriticInsensitive) && !isText)
        throw StoreError(StoreError::Case::badPredicate,
                         u"Text comparison on '"_s + attribute.name + u"', which is not a text"_s);
    if (constant.isNull())
        return constant;
    // Only this copy changes its type; the error text at the end still names the attribute's own.
    AttributeDescription asOptional = attribute;
    // A comparison may name nil for any key, and numbers compare whatever their width.
    switch (attribute.type) {
    case AttributeType::boolean:
        asOptional.type = AttributeType::optionalBoolean;
        break;
    case AttributeType::integer16:
    case AttributeType::integer64:
    // With the width lifted, an integer16 attribute can be compared with 70000 or 1.5; coercing to
    // integer16 itself would refuse both constants.
    case AttributeType::float32:
        asOptional.type = AttributeType::number;
        break;
    default:
        break;
    }
    StoreValue coerced;
    if (coerceForAttribute(asOptional, constant, coerced))
        return coerced;
    if (asOptional.type == AttributeType::optionalBoolean && constant.isNumeric())
        return constant; // "flag == 2": a number that no Boolean equals; compared as a number
    throw StoreError(StoreError::Case::badPredicate,
                     u"'"_s + attribute.name + u"' of type "_s + attributeTypeName(attribute.type)
                         + u" cannot be compared with this value"_s);
}

std::optional<int> compareValues(const StoreValue &a, const StoreValue &b)
{
    using Kind = StoreValue::Kind;
    if (a.isNumeric() && b.isNumeric()) {
        // One decimal is enough to bring the other side to Decimal too, so the decimal is never
        // rounded to a double for the comparison.
        if (a.kind() == Kind::decimal || b.kind() == Kind::decimal) {
            const std::optional<Decimal> x = asDecimal(a);
            const std::optional<Decimal> y = asDecimal(b);
            if (!x || !y)
                return std::nullopt;
            return sign(*x, *y);
        }
        // Booleans and integers stay in 64 bits: as doubles, 9007199254740993 and 9007199254740992
        // would come out equal.
        if (a.kind() != Kind::real && b.kind() != Kind::real) {
            const std::int64_t x = a.kind() == Kind::boolean ? a.toBool() : a.toInt64();
            const std::int64_t y = b.kind() == Kind::boolean ? b.toBool() : b.toInt64();
            return sign(x, y);
        }
        // Used when at least one side is a real and neither is a decimal; the other side is
        // widened to double.
        const auto real = [](const StoreValue &v) {
            switch (v.kind()) {
            case Kind::boolean:
                return v.toBool() ? 1.0 : 0.0;
            case Kind::integer:
                return static_cast<double>(v.toInt64());
            default:
                return v.toDouble();
            }
        };
        return sign(real(a), real(b));
    }
    // At least one side is not a number by now, so a Boolean against a text ends here with
    // nullopt.
    if (a.kind() != b.kind())
        return std::nullopt;
    switch (a.kind()) {
    case Kind::text:
        return compareCodePoints(a.toText(), b.toText());
    case Kind::date:
        return sign(a.toDate().toMSecsSinceEpoch(), b.toDate().toMSecsSinceEpoch());
    case Kind::data: {
        const QByteArray &x = a.toData();
        const QByteArray &y = b.toData();
        // Bytes compare as unsigned over the common length, so 7F comes before 80. If that part is
        // equal the shorter one comes first: 01 02 before 01 02 00.
        const int c =
            std::memcmp(x.constData(), y.constData(), static_cast<size_t>(std::min(x.size(), y.size())));
        if (c != 0)
            return c < 0 ? -1 : 1;
        return sign(x.size(), y.size());
    }
    default:
        return std::nullopt;
    }
}
