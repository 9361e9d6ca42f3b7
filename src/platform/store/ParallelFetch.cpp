// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/FetchCompilerPrivate.h"
#include "platform/store/ModelDescription.h"
#include "platform/store/ParallelFetchPrivate.h"
#include "platform/store/RecordRowsPrivate.h"
#include "platform/store/SqliteConnectionPrivate.h"
#include "platform/store/SqliteFunctionsPrivate.h"
#include "platform/store/TextMatchingPrivate.h"

#include <sqlite3.h>
#include <unicode/ucol.h>

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

// Reads one fetch request through several readers at once and returns the records in the order the
// single connection would give. The fetch first rules out requests it cannot split or merge, then
// counts the entity's rows, cuts the span of primary keys into ranges and runs the same compiled
// statement once per range. Each part fills its own list of records and, for a sorted request, a
// parallel list of sort values. Unsorted parts are simply joined, while sorted ones are merged by
// those values. An empty optional tells the caller to read by itself; it is returned before any
// record has been read.
std::int64_t &ParallelFetch::fewestRows()
{
    static std::int64_t rows = 20000;
    return rows;
}

// The switch is one static shared by the whole process, and the fetch reads it before anything
// else, so switching it off also skips the counting.
bool &ParallelFetch::enabled()
{
    static bool on = true;
    return on;
}

namespace
{

// One sort value of a row as SQLite ordered it: nil first, then numbers, texts and blobs. Texts compare
// by their bytes, or for the user's language by their collation keys, which compare as the collator
// compares the texts.
struct SortValue {
    // The rank is compared before anything else: 0 for nil, 1 for numbers, 2 for texts and 3 for
    // blobs. Only the fields that belong to the rank are filled.
    int rank = 0;
    // Tells which of the two number fields holds the value, so that integers need not pass through
    // a double.
    bool isInteger = false;
    std::int64_t integer = 0;
    double real = 0;
    // The collation key or the raw bytes of a text, or the content of a blob. It is a copy,
    // because SQLite's column memory does not outlast the next step of the statement, while the
    // merge runs after all rows are read.
    QByteArray bytes;

    // `collator` for a text sorted in the user's language (nullptr without one: by bytes, as SQLite then
    // compares them).
    static SortValue of(sqlite3_stmt *statement, int column, const UCollator *collator)
    {
        SortValue value;
        switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER:
            value.rank = 1;
            value.isInteger = true;
            value.integer = sqlite3_column_int64(statement, column);
            break;
        case SQLITE_FLOAT:
            value.rank = 1;
            value.real = sqlite3_column_double(statement, column);
            break;
        case SQLITE_TEXT:
            if (collator) {
                value.rank = 2;
                const QString text =
                    QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
                                      sqlite3_column_bytes(statement, column));
                const auto *units = reinterpret_cast<const UChar *>(text.utf16());
                const auto length = static_cast<int32_t>(text.size());
                // A first guess that spares short texts a second call. If the key needs 90 bytes,
                // ICU reports 90, the buffer grows to 90 and the next pass fits.
                value.bytes.resize(64);
                for (;;) {
                    const int32_t needed = ucol_getSortKey(collator,
                                                           units,
                                                           length,
                                                           reinterpret_cast<uint8_t *>(value.bytes.data()),
                                                           static_cast<int32_t>(value.bytes.size()));
                    // The buffer is cut to the length of the key, because the comparison also
                    // looks at the size and stray bytes at the end would change the order.
                    if (needed <= value.bytes.size()) {
                        value.bytes.resize(needed);
                        break;
                    }
                    value.bytes.resize(needed);
                }
                break;
            }
            // A text without a collator shares the blob's path, since both compare by their bytes.
            [[fallthrough]];
        case SQLITE_BLOB: {
            // The type is asked again because both texts and blobs arrive here, and their ranks
            // must differ: a text sorts before a blob even when their bytes are the same.
            value.rank = sqlite3_column_type(statement, column) == SQLITE_TEXT ? 2 : 3;
            const void *data = sqlite3_column_blob(statement, column);
            value.bytes =
                QByteArray(static_cast<const char *>(data), sqlite3_column_bytes(statement, column));
            break;
        }
        // A nil keeps rank 0 and so sorts before every other value.
        default:
            break;
        }
        return value;
    }

    // Returns -1, 0 or 1 for ascending order; the merge turns the result round for a descending
    // key.
    int compare(const SortValue &other) const
    {
        if (rank != other.rank)
            return rank < other.rank ? -1 : 1;
        if (rank == 1) {
            // Two integers are compared as they are, since a double cannot tell neighbours above
            // 2^53 apart: 9007199254740992 and 9007199254740993 would come out equal.
            if (isInteger && other.isInteger)
                return integer < other.integer ? -1 : (other.integer < integer ? 1 : 0);
            const double a = isInteger ? static_cast<double>(integer) : real;
            const double b = other.isInteger ? static_cast<double>(other.integer) : other.real;
            return a < b ? -1 : (b < a ? 1 : 0);
        }
        if (rank >= 2) {
            // The shared length is compared first as unsigned bytes, and only if it is equal does
            // the shorter value go first: "ab" comes before "abc", but "b" after both.
            const qsizetype common = std::min(bytes.size(), other.bytes.size());
            const int order =
                common > 0 ? std::memcmp(bytes.constData(), other.bytes.constData(), common) : 0;
            if (order != 0)
                return order < 0 ? -1 : 1;
            return bytes.size() < other.bytes.size() ? -1 : (other.bytes.size() < bytes.size() ? 1 : 0);
        }
        // Only two nils get here, and they count as equal, so the next descriptor or the primary
        // key decides.
        return 0;
    }
};

// Whether SQLite orders every key as SortValue compares it: stored columns without a collation of their
// own (a decimal's column has one), texts also in the user's language.
bool mergeable(const QList<SortDescriptor> &descriptors, const EntityDescription &entity)
{
    // With no descriptors this is true, so an unsorted request passes. One key that cannot be
    // compared is enough to refuse the whole request, as the merge would otherwise disagree with
    // the order inside each part.
    return std::ranges::all_of(descriptors, [&entity](const SortDescriptor &descriptor) {
        const AttributeDescription *attribute = entity.attribute(descriptor.key);
        // A key that is no attribute of the entity, or one whose value is loaded only on read,
        // gives the merge no value to compare.
        if (!attribute || attribute->loadsOnRead)
            return false;
        // The comparisons other than plain go through collation keys, which exist only for texts.
        if (descriptor.comparison != SortDescriptor::Comparison::plain)
            return attribute->type == AttributeType::text;
        switch (attribute->type) {
        case AttributeType::text:
        case AttributeType::number:
        case AttributeType::data:
        case AttributeType::date:
        case AttributeType::integer16:
        case AttributeType::integer64:
        case AttributeType::float32:
        case AttributeType::boolean:
        case AttributeType::optionalBoolean:
            return true;
        // Every type not listed is refused, so a new attribute type stays with the single
        // connection until it is added above.
        default:
            return false;
        }
    });
}

} // namespace

std::optional<std::vector<StoreRecord>> ParallelFetch::fetch(
    SqliteConnection &connection,
    const FetchRequest &request,
    const std::shared_ptr<const ModelDescription> &model)
{
    // Inside a transaction the connection may hold changes that are not committed, and readers of
    // their own would not see them. Autocommit is off exactly while a transaction is open.
    if (!enabled() || request.fetchLimit > 0 || !sqlite3_get_autocommit(connection.db.handle()))
        return std::nullopt;
    const EntityDescription &entity = model->requireEntity(request.entityName);
    const QList<SortDescriptor> &descriptors = request.sortDescriptors;
    if (!mergeable(descriptors, entity))
        return std::nullopt;
    // The entities' rows counted up to the threshold, along their index: a small entity costs little.
    FetchRequest ofEntities = request;
    // The predicate is dropped from the copy only; the request itself keeps it for the real fetch
    // further down.
    ofEntities.predicate.reset();
    QList<StoreValue> entityBindings;
    QList<const EntityDescription *> entities;
    const QString ofEntitiesWhere = whereClause(ofEntities, *model, entityBindings, entities);
    // The inner LIMIT ends the count early: with a threshold of 20000, an entity of 500000 rows is
    // counted as 20000. The result therefore says whether the threshold is reached, not how many
    // rows there are.
    SqliteStatement &count = connection.statement(u"SELECT count(*) FROM (SELECT 1 FROM records WHERE "_s
                                                  + ofEntitiesWhere + u" LIMIT ?)"_s);
    bindAll(count, entityBindings);
    // SQLite numbers parameters from 1, so after two entity bindings the limit is parameter 3.
    count.bind(static_cast<int>(entityBindings.size()) + 1, fewestRows());
    const std::int64_t rows = count.step() ? count.int64(0) : 0;
    // The statement still stands on its one result row, and until it is reset it would keep a read
    // open on the connection.
    count.reset();
    if (rows < fewestRows())
        return std::nullopt;
    const std::optional<SqliteReaders::KeyBounds> bounds = SqliteReaders::keyBounds(connection);
    if (!bounds)
        return std::nullopt;

    const CompiledFetch fetch = compileFetch(request, *model, false, true);
    std::vector<int> sortColumns;
    for (const SortDescriptor &descriptor : descriptors) {
        // The merge takes its sort values from the selected columns, so a key that is not among
        // them cannot be merged.
        const qsizetype index = fetch.layout.columnNames.indexOf(descriptor.key);
        if (index < 0)
            return std::nullopt;
        // The layout's columns start at result column 2, so the key at index 3 of the layout is
        // read from column 5.
        sortColumns.push_back(static_cast<int>(index) + 2);
    }

    // One descriptor that is not plain is enough to need a collator; the plain ones beside it
    // still compare by bytes.
    const bool localized = std::ranges::any_of(descriptors, [](const SortDescriptor &descriptor) {
        return descriptor.comparison != SortDescriptor::Comparison::plain;
    });
    // Up to 8 parts: on a machine busy with other work more readers still gain, each on a smaller range.
    const std::vector<SqliteReaders::KeyRange> ranges =
        SqliteReaders::keyRanges(*bounds, std::clamp<size_t>(SqliteReaders::cores(), 2, 8));
    // The number of ranges actually made counts from here on, not the number asked for.
    const size_t parts = ranges.size();
    if (!connection.readers.start(connection.db, parts))
        return std::nullopt;

    // Each part's records and, for a sorted fetch, their sort values (one per descriptor).
    std::vector<std::vector<StoreRecord>> found(parts);
    // The values lie flat, one record after another: with two descriptors, record 3 of a part has
    // its values at positions 6 and 7.
    std::vector<std::vector<SortValue>> sortValues(parts);
    // The two bounds of the key range come after the statement's own bindings, the low one first.
    const int firstRange = static_cast<int>(fetch.bindings.size()) + 1;
    // Without a predicate a part holds about every key of its range (within reason: keys may lie far
    // apart).
    const size_t expected =
        request.predicate ? 0
                          : static_cast<size_t>(std::min<std::uint64_t>(bounds->span() / parts + 1, 100000));
    // Each part writes only to the lists at its own index, and the outer vectors keep their size
    // while the parts run, so no lock is needed.
    connection.readers.readInParts(parts, [&](size_t index, SqliteReader &reader) {
        std::vector<StoreRecord> &records = found[index];
        std::vector<SortValue> &values = sortValues[index];
        SqliteStatement &statement = reader.statement(fetch.sql);
        bindAll(statement, fetch.bindings);
        statement.bind(firstRange, ranges[index].low);
        statement.bind(firstRange + 1, ranges[index].high);
        // Only a reservation, so a wrong estimate costs memory or time but never records. A span
        // of 400000 keys in 8 parts reserves 50001 for each part; with a predicate nothing is
        // reserved.
        records.reserve(expected);
        // Stays empty for an unsorted request, which then collects no sort values.
        std::function<void(sqlite3_stmt *)> keepSortValues;
        // A collator of the part's own: SQLite's "DKLOCALIZED" compares as it does.
        const std::unique_ptr<UCollator, decltype(&ucol_close)> collator(localized ? openLocalizedCollator()
                                                                                   : nullptr,
                                                                         &ucol_close);
        if (!sortColumns.empty()) {
            values.reserve(expected * sortColumns.size());
            // Must run once for each record kept, in the same order, because the merge finds a
            // record's values by its position alone.
            keepSortValues = [&](sqlite3_stmt *row) {
                for (size_t i = 0; i < sortColumns.size(); ++i)
                    values.push_back(SortValue::of(row,
                                                   sortColumns[i],
                                                   descriptors[static_cast<qsizetype>(i)].comparison
                                                           == SortDescriptor::Comparison::plain
                                                       ? nullptr
                                                       : collator.get()));
            };
        }
        readRecordRows(statement, fetch.layout, model, connection.lazySource, records, keepSortValues);
        statement.reset();
    });

    // Unsorted, the parts follow one another by ascending key, as their ranges do.
    if (sortColumns.empty())
        return SqliteReaders::joined(std::move(found));
    size_t total = 0;
    for (const std::vector<StoreRecord> &part : found)
        total += part.size();
    std::vector<StoreRecord> records;
    records.reserve(total);
    // Merged by the sort values, ties by key in the direction of the last descriptor, as SQLite ordered
    // each part.
    const size_t width = sortColumns.size();
    // There is at least one descriptor here, since an unsorted request has already returned.
    const bool tiesAscending = descriptors.constLast().ascending;
    // For each part, the position of its first record not yet placed.
    std::vector<size_t> next(parts, 0);
    // Whether the front record of part a goes before that of part b. Both parts must still have a
    // record left.
    const auto before = [&](size_t a, size_t b) {
        const SortValue *x = sortValues[a].data() + next[a] * width;
        const SortValue *y = sortValues[b].data() + next[b] * width;
        for (size_t i = 0; i < width; ++i) {
            const int order = x[i].compare(y[i]);
            // The first key that differs decides: sorted descending by one text, "b" against "a"
            // gives order 1 and so goes first.
            if (order != 0)
                return descriptors[static_cast<qsizetype>(i)].ascending ? order < 0 : order > 0;
        }
        const std::int64_t keyA = found[a][next[a]].primaryKey();
        const std::int64_t keyB = found[b][next[b]].primaryKey();
        return tiesAscending ? keyA < keyB : keyA > keyB;
    };
    // Each round places the foremost of the parts' front records. As every part is already sorted,
    // nothing behind a front record can come before it. The rounds equal the total of all records,
    // so some part always has one left.
    for (size_t placed = 0; placed < total; ++placed) {
        // The number of parts is no valid index and stands for no candidate yet.
        size_t best = parts;
        for (size_t index = 0; index < parts; ++index) {
            // A part that is used up must be passed over before the comparison, which would read
            // beyond its end.
            if (next[index] == found[index].size())
                continue;
            if (best == parts || before(index, best))
                best = index;
        }
        // The record is moved out and its part steps on, so the emptied record is not looked at
        // again.
        records.push_back(std::move(found[best][next[best]++]));
    }
    return records;
}
