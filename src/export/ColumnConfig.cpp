// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ColumnConfig.h"

using namespace Qt::StringLiterals;

namespace
{

// Absent key, wrong kind, fraction and out-of-range number all give none, so callers cannot tell
// them apart and simply leave the field unset.
std::optional<int> integerMember(const ZqJsonValue &dictionary, const QString &key)
{
    const ZqJsonValue *value = dictionary.find(key);
    if (!value)
        return std::nullopt;
    // Only integral numbers count; 3.5 is no width factor.
    if (value->kind() != ZqJsonValue::Kind::integer && value->kind() != ZqJsonValue::Kind::number)
        return std::nullopt;
    const std::optional<qint64> number = value->toInt64();
    // The range is checked before the cast: 3000000000 fits a qint64 but exceeds the int maximum
    // of 2147483647, so it counts as absent instead of turning into another number.
    if (!number || *number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*number);
}

std::optional<bool> boolMember(const ZqJsonValue &dictionary, const QString &key)
{
    const ZqJsonValue *value = dictionary.find(key);
    return value ? value->toBool() : std::nullopt;
}

} // namespace

// An unset optional leaves its key out instead of writing a null or zero, so fromDictionary()
// reads it back as unset and the two forms stay equal.
ZqJsonValue::Object ColumnConfig::dictionary() const
{
    ZqJsonValue::Object out{
        {u"id"_s, id},
        {u"title"_s, title},
        {u"hidden"_s, hidden},
        {u"fixed"_s, fixed},
    };
    if (col)
        out.emplace(u"col"_s, *col);
    if (align)
        out.emplace(u"align"_s, *align);
    if (sum)
        out.emplace(u"sum"_s, *sum);
    if (wrapped)
        out.emplace(u"wrapped"_s, *wrapped);
    return out;
}

std::optional<ColumnConfig> ColumnConfig::fromDictionary(const ZqJsonValue &dictionary)
{
    const ZqJsonValue *id = dictionary.find(u"id"_s);
    const ZqJsonValue *title = dictionary.find(u"title"_s);
    if (!id || !title || !id->isString() || !title->isString())
        return std::nullopt;
    ColumnConfig column;
    column.id = id->toString();
    column.title = title->toString();
    // A missing "hidden" or "fixed" reads as false, as these two have no unset state. The four
    // fields below stay unset instead.
    column.hidden = boolMember(dictionary, u"hidden"_s).value_or(false);
    column.fixed = boolMember(dictionary, u"fixed"_s).value_or(false);
    column.col = integerMember(dictionary, u"col"_s);
    column.align = integerMember(dictionary, u"align"_s);
    column.sum = boolMember(dictionary, u"sum"_s);
    column.wrapped = boolMember(dictionary, u"wrapped"_s);
    return column;
}
