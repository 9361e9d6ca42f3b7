// SPDX-License-Identifier: AGPL-3.0-or-later
#include "sync/SyncHistoryInfo.h"

#include "foundation/ZqJSONSerialization.h"
#include "sync/SyncDecodingError.h"

#include <gtest/gtest.h>

// Checks SyncHistoryInfo's JSON in both directions. Texts go through decode, which throws
// SyncDecodingError on bad input, and toJson turns the struct back into a JSON value. That step
// throws ZqAnyCodableError when a held value cannot be written.
TEST(SyncHistoryInfoTest, DecodeTable)
{
    struct Case {
        const char *json;
        bool decodes;
    };

    // A null change decodes but a missing one throws, so the key must be present even with nothing
    // in it. An idx of 1.5 throws instead of being cut to 1.
    const std::vector<Case> cases = {
        {R"({"_id":"u","transactions":[]})", true},
        {R"({"id":"u","transactions":[]})", false},
        {R"({"_id":"u"})", false},
        {R"({"_id":"u","transactions":[{"change":null,"cid":"c","idx":1,"ts":2,"v":1}]})", true},
        {R"({"_id":"u","transactions":[{"cid":"c","idx":1,"ts":2,"v":1}]})", false},
        {R"({"_id":"u","transactions":[{"change":{},"cid":"c","idx":1.5,"ts":2,"v":1}]})", false},
        {R"({"_id":"u","current":{"a":[1,{"b":null}]},"isRevisionSafety":true,"transactions":[]})", true},
        {R"({"_id":"u","isRevisionSafety":"yes","transactions":[]})", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        if (c.decodes)
            EXPECT_NO_THROW(SyncHistoryInfo::decode(QByteArray(c.json)));
        else
            EXPECT_THROW(SyncHistoryInfo::decode(QByteArray(c.json)), SyncDecodingError);
    }
}

TEST(SyncHistoryInfoTest, RoundTripKeepsExactValues)
{
    // Compared byte for byte, so the keys stand in the order the encoder writes them, and 12.340
    // must keep its last zero, which a double would lose.
    const QByteArray text =
        R"({"_id":"u","current":{"gross":12.340,"tags":{"t":true}},"defaultCurrency":"EUR",)"
        R"("transactions":[{"change":{"gross":19.99},"cid":"c","did":"d","idx":3,"ts":4,"v":1}]})";
    const SyncHistoryInfo info = SyncHistoryInfo::decode(text);
    EXPECT_EQ(info.transactions.at(0).idx, 3);
    EXPECT_EQ(*zqJSONTextUtf8(info.toJson(), ZqJsonFormat::compact), text);
}

TEST(SyncHistoryInfoTest, ValueWithoutJsonFormFailsEncoding)
{
    SyncHistoryInfo info;
    info._id = QStringLiteral("u");
    info.transactions.push_back({});
    // JSON has no notation for infinity.
    info.transactions.back().change = ZqAnyCodable(ZqJsonValue(std::numeric_limits<double>::infinity()));
    EXPECT_THROW(info.toJson(), ZqAnyCodableError);
}
