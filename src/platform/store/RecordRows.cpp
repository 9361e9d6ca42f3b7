// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/store/FetchCompilerPrivate.h"
#include "platform/store/ModelDescription.h"
#include "platform/store/RecordRowsPrivate.h"
#include "platform/store/SharedTextsPrivate.h"
#include "platform/store/SqliteDatabasePrivate.h"
#include "platform/store/StorageValuePrivate.h"

#include <sqlite3.h>

#include <bit>
#include <cmath>
#include <optional>

namespace
{

// Where a row's value of the attribute goes in its record: nowhere (nil, or a Boolean's bits), into an
// 8-byte slot, or into a value slot.
enum class Slot { none, plain, other };

// Tells the counting pass which kind of slot a value will need. It has to agree with the appends
// in readRecordRows, because the counts size the record before anything is appended: a change to
// how a type is stored there must be made here too.
Slot slotOf(const AttributeDescription &attribute, int index, int columnType)
{
    const auto slotOfValue = [index](const StoreValue &value) {
        switch (value.kind()) {
        case StoreValue::Kind::null:
            return Slot::none;
        case StoreValue::Kind::boolean:
            // The first 64 attributes keep a Boolean without a slot of its own; from index 64 on
            // it takes an 8-byte slot.
            return index < 64 ? Slot::none : Slot::plain;
        case StoreValue::Kind::integer:
        case StoreValue::Kind::real:
        case StoreValue::Kind::date:
            return Slot::plain;
        default:
            return Slot::other;
        }
    };
    // A null column of a scalar type reads as the attribute's default, so the kind of the default
    // decides the slot. For other types null stores nothing.
    if (columnType == SQLITE_NULL)
        return isScalar(attribute.type) ? slotOfValue(attribute.defaultValue) : Slot::none;
    switch (attribute.type) {
    case AttributeType::boolean:
    case AttributeType::optionalBoolean:
        return index < 64 ? Slot::none : Slot::plain;
    case AttributeType::integer16:
    case AttributeType::integer64:
    case AttributeType::float32:
    case AttributeType::date:
        return Slot::plain;
    case AttributeType::number:
        // For this type the storage class of the column in this very row decides, so two rows can
        // need different slots for the same attribute.
        return columnType == SQLITE_INTEGER || columnType == SQLITE_FLOAT ? Slot::plain : Slot::other;
    default:
        return Slot::other;
    }
}

} // namespace

// Goes over each row twice: first to note column types and count slots, then to append the values
// in attribute order. Records are added behind those already in the vector.
void readRecordRows(SqliteStatement &statement,
                    const SelectLayout &layout,
                    const std::shared_ptr<const ModelDescription> &model,
                    const std::shared_ptr<const LazyValueSource> &lazySource,
                    std::vector<StoreRecord> &records,
                    const std::function<void(sqlite3_stmt *)> &afterRecord)
{
    // Each record is filled in place, attribute after attribute, with room for exactly its values.
    sqlite3_stmt *handle = statement.handle();
    SharedTexts texts(layout.columnNames.size() + 2);
    // Kept outside the loop so that its memory is reused from row to row.
    std::vector<int> types;
    const EntityLayout *last = nullptr;
    while (statement.step()) {
        const EntityLayout *entry = rowEntity(statement, layout, last);
        // A row without a matching entity yields no record and no afterRecord call, so there can
        // be fewer records than rows.
        if (!entry)
            continue;
        last = entry;
        const auto &attributes = entry->entity->attributes();
        types.resize(attributes.size());
        size_t plainCount = 0;
        size_t otherCount = 0;
        for (size_t i = 0; i < attributes.size(); ++i) {
            const int column = entry->columns[i];
            // Types are noted before any value is read, since SQLite leaves a column's type
            // undefined once reading it has converted the value. A negative column means the
            // attribute is not in the select.
            types[i] = column < 0 ? SQLITE_NULL : sqlite3_column_type(handle, column);
            if (column < 0)
                continue;
            const Slot slot = slotOf(attributes[i], static_cast<int>(i), types[i]);
            plainCount += slot == Slot::plain ? 1 : 0;
            otherCount += slot == Slot::other ? 1 : 0;
        }
        // Column 0 must hold the row's integer identity. The reference stays valid only until the
        // next emplace_back, that is, for this row.
        StoreRecord &record = records.emplace_back(model,
                                                   *entry->entity,
                                                   StoreRecord::StoredRow{sqlite3_column_int64(handle, 0)});
        record.reserveAppended(plainCount, otherCount);
        for (size_t i = 0; i < attributes.size(); ++i) {
            const int index = static_cast<int>(i);
            const int column = entry->columns[i];
            const AttributeDescription &attribute = attributes[i];
            // The value is marked as not loaded, which differs from nil, and the record gets the
            // source it can be fetched from later.
            if (column < 0) {
                record.appendUnloaded(index, lazySource);
                continue;
            }
            if (types[i] == SQLITE_NULL) {
                // A nil scalar reads as its default: most often nil or a Boolean, which need no value copied.
                const StoreValue &fallback = attribute.defaultValue;
                // Nothing is appended for nil, so the indexes handed to the record can have gaps
                // but still rise.
                if (!isScalar(attribute.type) || fallback.isNull())
                    continue;
                if (fallback.kind() == StoreValue::Kind::boolean)
                    record.appendPlainValue(index, StoreValue::Kind::boolean, fallback.toBool() ? 1 : 0);
                else
                    record.appendValue(index, fallback);
                continue;
            }
            switch (attribute.type) {
            case AttributeType::text:
                record.appendText(index, texts.text(statement, column));
                break;
            case AttributeType::decimal:
                if (const std::optional<Decimal> decimal = readDecimal(statement, column))
                    record.appendDecimal(index, StoreValue::PackedDecimal::of(*decimal));
                else
                    record.appendValue(index, readColumn(statement, column, attribute)); // logged, nil
                break;
            case AttributeType::boolean:
            case AttributeType::optionalBoolean:
                // Any nonzero integer is true and is stored as 1.
                record.appendPlainValue(index,
                                        StoreValue::Kind::boolean,
                                        sqlite3_column_int64(handle, column) != 0);
                break;
            case AttributeType::integer16:
            case AttributeType::integer64:
                record.appendPlainValue(index,
                                        StoreValue::Kind::integer,
                                        sqlite3_column_int64(handle, column));
                break;
            case AttributeType::float32:
                // Keeps the bit pattern of the double in the 8-byte slot. A numeric conversion
                // would cut 0.5 down to 0.
                record.appendPlainValue(index,
                                        StoreValue::Kind::real,
                                        std::bit_cast<std::int64_t>(sqlite3_column_double(handle, column)));
                break;
            case AttributeType::date: {
                // Seconds since 1970 as stored, kept as the UTC milliseconds a date value holds; a time
                // beyond any calendar's takes the general way (and may read as nil).
                const double milliseconds = sqlite3_column_double(handle, column) * 1000.0;
                // 1.5 seconds become 1500 milliseconds. The limit keeps llround well inside the
                // 64-bit range, and the finite test keeps infinities and NaN away from it, as
                // their rounded result is unspecified.
                if (std::isfinite(milliseconds) && std::abs(milliseconds) < 1e17)
                    record.appendPlainValue(index, StoreValue::Kind::date, std::llround(milliseconds));
                else
                    record.appendValue(index, readColumn(statement, column, attribute));
                break;
            }
            default:
                record.appendValue(index, readColumn(statement, column, attribute));
                break;
            }
        }
        // Called while the statement still stands on this row, so the callback can read further
        // columns from it.
        if (afterRecord)
            afterRecord(handle);
    }
}
