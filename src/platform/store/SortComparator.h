// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "platform/store/FetchRequest.h"
#include "platform/store/StoreValue.h"

#include <QList>

#include <cstdint>
#include <functional>
#include <memory>

class StoreRecord;

// Orders records by a list of sort descriptors: nil first, numbers and decimals numerically, dates by
// instant, texts by code point, or for localizedCaseInsensitive as the user's language sorts them with
// case ignored (ICU collation at secondary strength: accents count, case does not). Ties keep going to
// the next descriptor, and records that tie on every descriptor go by primary key (compareTies). Not
// shared between threads: each holds its own collator.
class SortComparator
{
public:
    // Reads the value of a key of a record (stored or computed).
    using ValueOf = std::function<StoreValue(const StoreRecord &record, const QString &key)>;

    explicit SortComparator(QList<SortDescriptor> descriptors, ValueOf valueOf = {});
    SortComparator(const SortComparator &) = delete;
    SortComparator &operator=(const SortComparator &) = delete;
    ~SortComparator();

    bool isEmpty() const { return m_descriptors.isEmpty(); }

    // Negative, 0 or positive as a sorts before, with or after b.
    int compare(const StoreRecord &a, const StoreRecord &b) const;

    // The same for two records by their sort values read beforehand (one value per descriptor, in the
    // descriptors' order, at `a` and at `b`), their ties broken by compareTies.
    int compareReadValues(const StoreValue *a,
                          const StoreValue *b,
                          std::int64_t keyA,
                          std::int64_t keyB,
                          qsizetype insertedA,
                          qsizetype insertedB) const;

    // The same for two values under one descriptor's comparison.
    int compareValues(const StoreValue &a, const StoreValue &b, SortDescriptor::Comparison comparison) const;

    // The order of two records that tie on every descriptor, by their primary keys, in the direction
    // of the last descriptor (ascending without any): an index on the last key then yields the whole
    // order, as it lists the rows of one value by key. A record not yet saved (key 0) counts as newer
    // than every saved one, as the key it gets when saved will be; two of them go by their order of
    // insertion (`insertedA`, `insertedB`: any increasing numbers), in the same direction.
    int compareTies(std::int64_t keyA,
                    std::int64_t keyB,
                    qsizetype insertedA = 0,
                    qsizetype insertedB = 0) const;

    // Whether ties go by ascending primary key under these descriptors (see compareTies).
    static bool tiesAscending(const QList<SortDescriptor> &descriptors);

private:
    struct Collator;

    QList<SortDescriptor> m_descriptors;
    ValueOf m_valueOf;
    std::unique_ptr<Collator> m_collator;
};
