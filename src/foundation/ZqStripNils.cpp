// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqStripNils.h"

#include <algorithm>

// Two recursive walks over a JSON tree: one rebuilds it without absent values, the other stops at
// the first absent value it meets. Both have to count the same kinds as absent, or the test would
// disagree with the copy.
ZqJsonValue zqStripNils(const ZqJsonValue &value)
{
    switch (value.kind()) {
    case ZqJsonValue::Kind::nil:
    case ZqJsonValue::Kind::null:
        return {};
    case ZqJsonValue::Kind::binary:
        return ZqJsonValue(QString::fromLatin1(value.binaryText()));
    case ZqJsonValue::Kind::array: {
        ZqJsonValue::Array cleaned;
        cleaned.reserve(value.array().size());
        for (const ZqJsonValue &element : value.array()) {
            // The child is cleaned before it is tested, and a container left empty still counts as
            // a value: [1, null, [null]] becomes [1, []].
            ZqJsonValue result = zqStripNils(element);
            if (!result.isNil())
                cleaned.push_back(std::move(result));
        }
        return ZqJsonValue(std::move(cleaned));
    }
    case ZqJsonValue::Kind::object: {
        ZqJsonValue::Object cleaned;
        for (const auto &[key, member] : value.object()) {
            ZqJsonValue result = zqStripNils(member);
            if (!result.isNil())
                cleaned.emplace(key, std::move(result));
        }
        return ZqJsonValue(std::move(cleaned));
    }
    default:
        return value;
    }
}

bool zqHasNils(const ZqJsonValue &value)
{
    switch (value.kind()) {
    case ZqJsonValue::Kind::nil:
    case ZqJsonValue::Kind::null:
        return true;
    case ZqJsonValue::Kind::array:
        return std::any_of(value.array().begin(), value.array().end(), zqHasNils);
    case ZqJsonValue::Kind::object:
        return std::any_of(value.object().begin(), value.object().end(), [](const auto &member) {
            return zqHasNils(member.second);
        });
    // Binary data ends here too, so false does not mean that the copy would equal the value.
    default:
        return false;
    }
}
