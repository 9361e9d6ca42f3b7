// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/MoneyMoneyRecords.h"

#include "foundation/DecimalExtensions.h"
#include "foundation/ZqUid.h"

using namespace Qt::StringLiterals;

namespace
{

// Turns MoneyMoney transactions into import records, keeping their order. Entries that are no
// objects, are empty or have no usable numeric amount are dropped. Most absent fields become JSON
// null, while contact and category are left out unless they hold text. The amount's sign is split
// off, so that the gross value is a magnitude and a separate flag tells the direction.
ZqJsonValue valueOrNull(const ZqJsonValue::Object &transaction, const QString &key)
{
    const auto found = transaction.find(key);
    return found == transaction.end() ? ZqJsonValue::null() : found->second;
}

// A string id is taken as it is and a number by its number text; other kinds, null included, fall
// back to their description.
QString idText(const ZqJsonValue &id)
{
    if (id.isString())
        return id.toString();
    if (id.isNumber())
        return id.numberText();
    return id.description();
}

// The last level of a category path; MoneyMoney separates levels with backslashes.
std::optional<QString> lastCategoryLevel(const QString &path)
{
    // Skipping empty parts makes a trailing separator harmless: "Home\Food\" gives "Food", and a
    // path of separators alone gives none.
    const QStringList levels = path.split(u'\\', Qt::SkipEmptyParts);
    return levels.isEmpty() ? std::nullopt : std::optional(levels.last());
}

} // namespace

std::vector<ZqJsonValue::Object> zqMoneyMoneyRecords(const ZqJsonValue::Array &transactions)
{
    std::vector<ZqJsonValue::Object> records;
    for (const ZqJsonValue &entry : transactions) {
        if (!entry.isObject() || entry.object().empty())
            continue;
        const ZqJsonValue::Object &transaction = entry.object();
        const ZqJsonValue amountValue = valueOrNull(transaction, u"amount"_s);
        // An amount written as a JSON string is not accepted, and its entry is skipped.
        const std::optional<Decimal> amount =
            amountValue.isNumber() ? zqDecimalNumberFromJson(amountValue) : std::nullopt;
        if (!amount)
            continue;
        const Decimal zero = Decimal::fromInt64(0);
        // An amount of -12.5 becomes 0 - (-12.5) = 12.5 with isCredit false, and 12.5 stays as it
        // is with isCredit true. Zero counts as no credit.
        const Decimal magnitude = *amount < zero ? zero - *amount : *amount;
        const auto id = transaction.find(u"id"_s);
        // The id 4711 becomes "MoneyMoney-4711" on each run. A new UID steps in only when the key
        // is absent, not when its value is null.
        ZqJsonValue::Object record{
            {u"id"_s,
             QString(u"MoneyMoney-"_s + (id != transaction.end() ? idText(id->second) : zqNewUID()))},
            {u"date"_s, valueOrNull(transaction, u"bookingDate"_s)},
            {u"datePayment"_s, valueOrNull(transaction, u"valueDate"_s)},
            {u"title"_s, valueOrNull(transaction, u"purpose"_s)},
            {u"notes"_s, valueOrNull(transaction, u"comment"_s)},
            {u"amountsOriginal"_s,
             ZqJsonValue::Object{{u"gross"_s, magnitude.toString()},
                                 {u"currency"_s, valueOrNull(transaction, u"currency"_s)}}},
            {u"iban"_s, valueOrNull(transaction, u"accountNumber"_s)},
            {u"isCredit"_s, zero < *amount},
            {u"tags"_s, ZqJsonValue::Array{ZqJsonValue(u"MoneyMoney"_s)}},
        };
        const ZqJsonValue name = valueOrNull(transaction, u"name"_s);
        if (name.isString())
            record.emplace(u"contact"_s, name);
        const ZqJsonValue category = valueOrNull(transaction, u"category"_s);
        if (category.isString()) {
            // A category without any level leaves the key out instead of storing an empty name.
            if (const std::optional<QString> level = lastCategoryLevel(category.toString()))
                record.emplace(u"category"_s, *level);
        }
        records.push_back(std::move(record));
    }
    return records;
}
