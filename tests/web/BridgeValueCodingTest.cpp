// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/BridgeValueCoding.h"

#include "web/BridgError.h"
#include "web/BridgeCommandRecords.h"
#include "web/BridgeEventRecords.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Checks how JSON text from the page becomes a typed record and how records become JSON again,
// with the error texts for input that does not fit. decodeFailure decodes a value as the given
// record and returns the text of the BridgError, or "(decoded)" if there was none; other
// exceptions pass through it. The table of failures uses it with one record type, and the later
// tests cover optional and unknown keys, the command adapter and the encoder.
template <typename Record> QString decodeFailure(const std::optional<QString> &value)
{
    try {
        decodeBridgeValue<Record>(value);
    } catch (const BridgError &error) {
        return error.text();
    }
    // Begins like none of the expected texts, so a value that decodes by mistake fails its case.
    return u"(decoded)"_s;
}

// Only the start of the error text is given, as the detail after "Decoding error: " is not fixed
// in most cases. The value is optional because no value and an empty text fail differently.
struct FailureCase {
    const char *name;
    std::optional<QString> value;
    const char *textStart;
};

class BridgeSelectTreeItemFailureTest : public testing::TestWithParam<FailureCase>
{
};

} // namespace

TEST_P(BridgeSelectTreeItemFailureTest, FailsWithItsText)
{
    const FailureCase &c = GetParam();
    // The second decode runs only when the check fails; it puts the full text in the report.
    EXPECT_TRUE(
        decodeFailure<BridgeOnSelectTreeItemInfo>(c.value).startsWith(QString::fromLatin1(c.textStart)))
        << decodeFailure<BridgeOnSelectTreeItemInfo>(c.value).toStdString();
}

// No value at all has its own text, while an empty text and "null" get as far as decoding and fail
// there. In NoAlt the other keys are in place, so the missing "alt" alone is named. AltNotBool
// shows that the number 1 is not taken for true.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    BridgeSelectTreeItemFailureTest,
    testing::Values(
        FailureCase{"NoValue", std::nullopt, "Invalid JSON string"},
        FailureCase{"EmptyText", u""_s, "Decoding error: "},
        FailureCase{"NullText", u"null"_s, "Decoding error: "},
        FailureCase{"NotJson", u"{id:"_s, "Decoding error: "},
        FailureCase{"NoAlt",
                    u"{\"id\":\"c1\",\"type\":\"categories\"}"_s,
                    "Decoding error: keyNotFound(\"alt\")"},
        FailureCase{"AltNotBool", u"{\"id\":\"c1\",\"alt\":1}"_s, "Decoding error: typeMismatch(\"alt\""},
        FailureCase{"TypeNotString", u"{\"id\":\"c1\",\"alt\":true,\"type\":3}"_s, "Decoding error: "}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(BridgeValueCodingTest, SelectionWithoutOrWithNullTypeHasNoType)
{
    // A key left out and a key set to null must give the same record, with no type rather than an
    // empty one.
    for (const QString &text :
         {u"{\"id\":\"c1\",\"alt\":true}"_s, u"{\"id\":\"c1\",\"alt\":true,\"type\":null}"_s}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(decodeBridgeValue<BridgeOnSelectTreeItemInfo>(text),
                  (BridgeOnSelectTreeItemInfo{u"c1"_s, std::nullopt, true}));
    }
    EXPECT_EQ(
        decodeBridgeValue<BridgeOnSelectTreeItemInfo>(u"{\"id\":\"c1\",\"alt\":false,\"type\":\"notpaid\"}"_s)
            .type,
        u"notpaid"_s);
}

TEST(BridgeValueCodingTest, ReadyVersionMustBeANumber)
{
    // The number 3 is accepted and the text "3" below is not: numbers in quotes are not converted.
    EXPECT_EQ(decodeBridgeValue<BridgeOnReadyInfo>(u"{\"version\":3,\"app\":\"dashboard\"}"_s),
              (BridgeOnReadyInfo{3, u"dashboard"_s}));
    EXPECT_TRUE(decodeFailure<BridgeOnReadyInfo>(u"{\"version\":\"3\",\"app\":\"dashboard\"}"_s)
                    .startsWith(u"Decoding error: "_s));
}

TEST(BridgeValueCodingTest, UnknownKeysAreIgnored)
{
    // The extra key is ignored whatever it holds, a number here and an array below, so a page that
    // sends more than the app knows is still understood.
    EXPECT_EQ(decodeBridgeValue<BridgeOnOpenUrlInfo>(u"{\"url\":\"file:///a.pdf\",\"extra\":1}"_s),
              BridgeOnOpenUrlInfo{u"file:///a.pdf"_s});
    EXPECT_EQ(decodeBridgeValue<BridgeOnOpenAssetInfo>(u"{\"url\":\"asset://x\",\"extra\":[]}"_s),
              BridgeOnOpenAssetInfo{u"asset://x"_s});
}

TEST(BridgeValueCodingTest, SelectionWithoutTypeEncodesOnlyIdAndAlt)
{
    // A missing type leaves its key out; it is not written as null.
    const ZqJsonValue::Object json = BridgeOnSelectTreeItemInfo{u"c1"_s, std::nullopt, true}.toJson();
    EXPECT_EQ(json, (ZqJsonValue::Object{{u"id"_s, u"c1"_s}, {u"alt"_s, true}}));
}

TEST(BridgeValueCodingTest, CommandAdapterCallsItsHandlerOnlyWithADecodedRecord)
{
    std::vector<BridgeOnSelectTreeItemInfo> received;
    const auto command = zqBridgeCommand<BridgeOnSelectTreeItemInfo>(
        [&](const BridgeOnSelectTreeItemInfo &info) { received.push_back(info); });
    // Neither call may reach the handler: the first has no text, the second is valid JSON but no
    // object. The size of 1 below counts the third call alone.
    EXPECT_THROW(command(std::nullopt), BridgError);
    EXPECT_THROW(command(u"5"_s), BridgError);
    command(u"{\"id\":\"t1\",\"alt\":false}"_s);
    ASSERT_EQ(received.size(), 1U);
    EXPECT_EQ(received.front().id, u"t1"_s);

    // The text decodes, so the exception comes from the handler itself. It must leave the command
    // as it is and not be turned into a decoding error.
    const auto failing = zqBridgeCommand<BridgeOnReadyInfo>(
        [](const BridgeOnReadyInfo &) { throw std::runtime_error("handler's own"); });
    EXPECT_THROW(failing(u"{\"version\":1,\"app\":\"a\"}"_s), std::runtime_error);
}

TEST(BridgeValueCodingTest, ErrorPrintsAsItsCaseWithItsText)
{
    // The name of the case comes first, then the text in quotes and brackets.
    EXPECT_EQ(BridgError(BridgError::Case::invalidData, u"Encoding error"_s).description(),
              u"invalidData(\"Encoding error\")"_s);
}

TEST(BridgeValueCodingTest, EventTextIsPrettyJson)
{
    // Two spaces of indent, a space on both sides of the colon and no line end after the closing
    // brace. The comparison is exact, so any change of format shows here.
    EXPECT_EQ(encodeBridgeJSON(BridgeEmitUpdateHistoryInfo{u"doc-1"_s}), u"{\n  \"id\" : \"doc-1\"\n}"_s);
}
