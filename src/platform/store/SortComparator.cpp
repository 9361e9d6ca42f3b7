// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/SortComparator.h"

#include "platform/store/StoreRecord.h"
#include "platform/store/TextMatchingPrivate.h"

#include <unicode/ucol.h>

// Compares two records descriptor by descriptor; the first one that tells them apart decides, with
// its sign turned for a descending one. compare() reads the values from the records as it goes,
// compareReadValues() takes them ready in arrays, and both leave the judgement of a pair to
// compareValues(). Only compareReadValues() goes on to compareTies(); compare() returns 0 for a
// full tie. The ICU collator is opened by the constructor only if a descriptor asks for localized
// order, and closed with the comparator.
struct SortComparator::Collator {
    // Null if none could be opened; compareValues() then orders texts by code point.
    UCollator *collator = nullptr;

    Collator()
        : collator(openLocalizedCollator())
    {
    }

    ~Collator()
    {
        if (collator)
            ucol_close(collator);
    }
};

SortComparator::SortComparator(QList<SortDescriptor> descriptors, ValueOf valueOf)
    : m_descriptors(std::move(descriptors))
    , m_valueOf(std::move(valueOf))
{
    for (const SortDescriptor &descriptor : m_descriptors)
        if (descriptor.comparison == SortDescriptor::Comparison::localizedCaseInsensitive) {
            m_collator = std::make_unique<Collator>();
            break;
        }
}

// Defined here, where Collator is complete, as std::unique_ptr needs to delete it.
SortComparator::~SortComparator() = default;

namespace
{

template <typename T> int threeWay(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Numbers of any kind as one comparable pair: decimals stay exact against decimals and integers.
int compareNumbers(const StoreValue &a, const StoreValue &b)
{
    using Kind = StoreValue::Kind;
    auto asDouble = [](const StoreValue &v) -> double {
        switch (v.kind()) {
        case Kind::boolean:
            return v.toBool() ? 1 : 0;
        case Kind::integer:
            return static_cast<double>(v.toInt64());
        case Kind::real:
            return v.toDouble();
        case Kind::decimal:
            return v.toDecimal().toString().toDouble();
        default:
            return 0;
        }
    };
    if (a.kind() == Kind::decimal && b.kind() == Kind::decimal)
        return threeWay(a.toDecimal(), b.toDecimal());
    // Kept out of double, which has 53 bits of precision: 9007199254740992 and 9007199254740993
    // would tie there.
    if (a.kind() == Kind::integer && b.kind() == Kind::integer)
        return threeWay(a.toInt64(), b.toInt64());
    return threeWay(asDouble(a), asDouble(b));
}

} // namespace

int SortComparator::compareValues(const StoreValue &a,
                                  const StoreValue &b,
                                  SortDescriptor::Comparison comparison) const
{
    using Kind = StoreValue::Kind;
    // Callers turn the sign for a descending descriptor, so nulls come first in ascending and last
    // in descending order.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    if (a.isNumeric() && b.isNumeric())
        return compareNumbers(a, b);
    // Values of different kinds have no natural order; the kinds' enum values give a fixed one.
    if (a.kind() != b.kind())
        return threeWay(static_cast<int>(a.kind()), static_cast<int>(b.kind()));
    switch (a.kind()) {
    case Kind::text:
        if (comparison == SortDescriptor::Comparison::localizedCaseInsensitive && m_collator
            && m_collator->collator) {
            const QString &x = a.toText();
            const QString &y = b.toText();
            const UCollationResult result = ucol_strcoll(m_collator->collator,
                                                         reinterpret_cast<const UChar *>(x.utf16()),
                                                         static_cast<int32_t>(x.size()),
                                                         reinterpret_cast<const UChar *>(y.utf16()),
                                                         static_cast<int32_t>(y.size()));
            return result == UCOL_LESS ? -1 : (result == UCOL_GREATER ? 1 : 0);
        }
        // Code-point order, as SQLite orders UTF-8 texts (QString compares UTF-16 units).
        return compareCodePoints(a.toText(), b.toText());
    case Kind::data:
        return threeWay(a.toData(), b.toData());
    case Kind::date:
        // Instants are compared, so one moment written in two time zones ties.
        return threeWay(a.toDate().toMSecsSinceEpoch(), b.toDate().toMSecsSinceEpoch());
    default:
        return 0;
    }
}

// Both arrays must hold at least as many values as there are descriptors.
int SortComparator::compareReadValues(const StoreValue *a,
                                      const StoreValue *b,
                                      std::int64_t keyA,
                                      std::int64_t keyB,
                                      qsizetype insertedA,
                                      qsizetype insertedB) const
{
    for (qsizetype i = 0; i < m_descriptors.size(); ++i) {
        const SortDescriptor &descriptor = m_descriptors[i];
        const int order = compareValues(a[i], b[i], descriptor.comparison);
        if (order != 0)
            return descriptor.ascending ? order : -order;
    }
    return compareTies(keyA, keyB, insertedA, insertedB);
}

bool SortComparator::tiesAscending(const QList<SortDescriptor> &descriptors)
{
    // The emptiness test comes first, as constLast() needs an element.
    return descriptors.isEmpty() || descriptors.constLast().ascending;
}

int SortComparator::compareTies(std::int64_t keyA,
                                std::int64_t keyB,
                                qsizetype insertedA,
                                qsizetype insertedB) const
{
    int order = 0;
    // Ascending, keys 3 and 7 give -1, and 7 and 0 give -1 too, the unsaved record last;
    // descending turns both. Equal saved keys give 0, whatever the insertion numbers.
    if (keyA != keyB)
        order = keyA == 0 ? 1 : (keyB == 0 ? -1 : threeWay(keyA, keyB));
    else if (keyA == 0)
        order = threeWay(insertedA, insertedB);
    return tiesAscending(m_descriptors) ? order : -order;
}

int SortComparator::compare(const StoreRecord &a, const StoreRecord &b) const
{
    for (const SortDescriptor &descriptor : m_descriptors) {
        // Read inside the loop, so that later keys, which may be computed, cost nothing once an
        // earlier one decides.
        const StoreValue x = m_valueOf ? m_valueOf(a, descriptor.key) : a.value(descriptor.key);
        const StoreValue y = m_valueOf ? m_valueOf(b, descriptor.key) : b.value(descriptor.key);
        const int order = compareValues(x, y, descriptor.comparison);
        if (order != 0)
            return descriptor.ascending ? order : -order;
    }
    return 0;
}
