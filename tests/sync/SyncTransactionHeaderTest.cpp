// SPDX-License-Identifier: AGPL-3.0-or-later
#include "sync/SyncTransactionHeader.h"

#include "foundation/ZqJSONSerialization.h"
#include "sync/SyncDecodingError.h"

#include <gtest/gtest.h>

// Pins down which JSON texts SyncTransactionHeader::decode takes and the exact bytes a full header
// is written as. The first test runs a table through decode, where a refusal must be a
// SyncDecodingError; the second writes a header and decodes its own output again.
TEST(SyncTransactionHeaderTest, DecodeTable)
{
    struct Case {
        const char *json;
        bool decodes;
    };

    // The keys c, s, t and v must be present with the right type, so "s":"0" and "v":1.5 are
    // refused. The key b may be absent or null, but a number there must be whole and within 0 to
    // 4294967295. Unknown keys such as "extra" are ignored.
    const std::vector<Case> cases = {
        {R"({"c":"x","s":0,"t":1,"v":1})", true},
        {R"({"b":4294967295,"c":"x","s":0,"t":1,"v":1})", true},
        {R"({"b":-1,"c":"x","s":0,"t":1,"v":1})", false},
        {R"({"b":4294967296,"c":"x","s":0,"t":1,"v":1})", false},
        {R"({"b":1.5,"c":"x","s":0,"t":1,"v":1})", false},
        {R"({"b":null,"c":"x","s":0,"t":1,"v":1,"extra":{"k":[1]}})", true},
        {R"({"s":0,"t":1,"v":1})", false},
        {R"({"c":"x","t":1,"v":1})", false},
        {R"({"c":"x","s":"0","t":1,"v":1})", false},
        {R"({"c":"x","s":0,"t":1,"v":1.5})", false},
        {R"({"c":"x","s":0,"t":1,"v":1,"p":7})", false},
        {R"({"c":"x","s":0,"t":1})", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        if (c.decodes)
            EXPECT_NO_THROW(SyncTransactionHeader::decode(QByteArray(c.json)));
        else
            EXPECT_THROW(SyncTransactionHeader::decode(QByteArray(c.json)), SyncDecodingError);
    }
}

TEST(SyncTransactionHeaderTest, FullHeaderWritesItsKeysInOrder)
{
    SyncTransactionHeader header;
    header.app = QStringLiteral("dk");
    // The largest value b can hold; it must survive the round trip unchanged.
    header.b = 4294967295u;
    header.c = QStringLiteral("cc");
    header.did = QStringLiteral("d/1");
    header.p = QStringLiteral("pp");
    header.s = 12;
    header.t = 1700000000;
    header.v = 1;
    // Keys come out in alphabetical order without spaces, and the slash in "d/1" is not escaped.
    const QByteArray text = *zqJSONTextUtf8(header.toJson(), ZqJsonFormat::compact);
    EXPECT_EQ(
        text,
        QByteArray(
            R"({"app":"dk","b":4294967295,"c":"cc","did":"d/1","p":"pp","s":12,"t":1700000000,"v":1})"));
    const SyncTransactionHeader back = SyncTransactionHeader::decode(text);
    EXPECT_EQ(back.b, 4294967295u);
    EXPECT_EQ(back.did, QStringLiteral("d/1"));
}
