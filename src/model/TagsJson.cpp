// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/TagsJson.h"

#include "foundation/ZqJSONSerialization.h"
#include "foundation/ZqJSONString.h"

#include <optional>

namespace
{

// Numbers count as Booleans only when they are exactly 0 or 1, as the platform's number bridging does;
// 2 or 0.5 make the whole set unreadable.
std::optional<bool> tagFlag(const ZqJsonValue &value)
{
    // Real Booleans are taken first; only other values go through the 0-or-1 number test.
    if (value.isBool())
        return value.toBool();
    if (!value.isNumber())
        return std::nullopt;
    const std::optional<qint64> integer = value.toInt64();
    if (integer && (*integer == 0 || *integer == 1))
        return *integer == 1;
    return std::nullopt;
}

} // namespace

ZqTagSet zqTagSetFromJson(const QString &tagsJson)
{
    if (tagsJson.isEmpty())
        return {};
    const std::optional<ZqJsonValue::Object> object = zqJSONObject(tagsJson);
    if (!object)
        return {};
    ZqTagSet tagSet;
    for (const auto &[uid, value] : *object) {
        const std::optional<bool> flag = tagFlag(value);
        // One unreadable flag discards the entries already collected too: {"a":true,"b":2} gives
        // an empty set, not just "a".
        if (!flag)
            return {};
        tagSet.emplace(uid, *flag);
    }
    return tagSet;
}

// Keeps entries whose flag is false, so they survive a round trip through JSON.
ZqJsonValue zqTagSetJsonValue(const ZqTagSet &tagSet)
{
    ZqJsonValue::Object object;
    for (const auto &[uid, flag] : tagSet)
        object.emplace(uid, ZqJsonValue(flag));
    return ZqJsonValue(std::move(object));
}

QString zqTagSetJson(const ZqTagSet &tagSet)
{
    return zqJSONString(zqTagSetJsonValue(tagSet), false);
}

// Lists only uids flagged true, in the set's own order: {"a":true,"b":false} gives just "a".
QStringList tagUIDs(const QString &fromTagsJson)
{
    QStringList uids;
    for (const auto &[uid, flag] : zqTagSetFromJson(fromTagsJson)) {
        if (flag)
            uids.append(uid);
    }
    return uids;
}

// Disabling removes the entry instead of storing false, and removing an absent uid changes
// nothing. Empty or unreadable text counts as an empty set, so enabling "b" on it gives
// {"b":true}. Entries not named in uids keep their flags.
QString updateTagsJson(const QString &tagsJson, const QStringList &uids, bool enabled)
{
    ZqTagSet tagSet = zqTagSetFromJson(tagsJson);
    for (const QString &uid : uids) {
        if (enabled)
            tagSet[uid] = true;
        else
            tagSet.erase(uid);
    }
    return zqTagSetJson(tagSet);
}
