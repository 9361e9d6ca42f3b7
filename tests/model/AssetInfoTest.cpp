// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/AssetInfo.h"

#include "foundation/ZqJSONString.h"
#include "foundation/ZqJsonParser.h"
#include "foundation/ZqUid.h"
#include "support/ZqLogRecorder.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Exactly 26 characters long, and the ClientWithControl case depends on that: it keeps the first
// 25 and adds %0A, so the decoded id has the right length and is wrong only in its last character.
const QString client = u"0123456789abcdefghjkmnpqrt"_s;
// The "-" and "_" in it need no percent-encoding, so the expected texts below can append the value
// as it stands.
const QString checksum = u"47DEQpj8HBSa-_TImW-5JCeuQeRkm5NMpJWZG3hSuFU"_s;

// Only the name varies between tests. The index 12 and the size 5120 are repeated as literals in
// the expected texts and in replacements such as "/12/" and "&s=5120", so a change here has to be
// made there too.
AssetInfo sample(const QString &name)
{
    return AssetInfo{client, 12, 5120, u"application/pdf"_s, checksum, name};
}

// Path and query are joined as given, without any encoding, so a case decides on every escape
// itself. The default query is complete, which leaves the path as the sole reason for a refusal.
QString reference(const QString &path, const QString &query = u"?t=application%2Fpdf&s=5120&d=abc"_s)
{
    return u"asset:///"_s + path + query;
}

TEST(AssetInfoTest, WritesTheReferenceText)
{
    EXPECT_EQ(sample(u"Scan 1.pdf"_s).assetUrl(),
              u"asset:///0123456789abcdefghjkmnpqrt/12/Scan%201.pdf?t=application%2Fpdf&s=5120&d="_s
                  + checksum);
    // With an empty name the slash after the index stays, so the path still ends in "/12/" before
    // the query.
    EXPECT_EQ(sample(QString()).assetUrl(),
              u"asset:///0123456789abcdefghjkmnpqrt/12/?t=application%2Fpdf&s=5120&d="_s + checksum);
    // In a name, a raw "?" would end the path and a raw "%" would start an escape, so both are
    // encoded. The characters "~", "_", "." and "-" have to stay readable.
    AssetInfo special = sample(u"a?b&c=d+e%f~g_h.i-j"_s);
    special.type = u"text/plain; charset=utf-8"_s;
    EXPECT_EQ(
        special.assetUrl(),
        u"asset:///0123456789abcdefghjkmnpqrt/12/a%3Fb%26c%3Dd%2Be%25f~g_h.i-j?t=text%2Fplain%3B%20charset%3Dutf-8&s=5120&d="_s
            + checksum);
    // Split at "/", the text gives the scheme, two empty parts, the client, the index and then the
    // name with the query, hence section 5. Cutting at "?" leaves the name, where the one letter
    // becomes its two UTF-8 bytes.
    EXPECT_EQ(sample(QString::fromUtf8("\xc3\xbc.pdf")).assetUrl().section(u'/', 5, 5).section(u'?', 0, 0),
              u"%C3%BC.pdf"_s);
}

TEST(AssetInfoTest, WrittenAndParsedGivesBackEveryField)
{
    // These names would change if a step were done twice or too eagerly. "%41.pdf" decoded twice
    // would become "A.pdf", ".." could be resolved as a path step, a leading byte order mark could
    // be dropped, and an unescaped "/" would add a path part.
    for (const QString &name : {u"Scan 1.pdf"_s,
                                u"a?b&c=d#e.pdf"_s,
                                QString::fromUtf8("Rechnung M\xc3\xbcller \xe2\x82\xac.pdf"),
                                u"100%.pdf"_s,
                                u"%41.pdf"_s,
                                u"\uFEFFbom.pdf"_s,
                                u"..pdf"_s,
                                u"Scans/2024/a b.pdf"_s,
                                u".."_s,
                                u"."_s,
                                u"/"_s,
                                QString()}) {
        SCOPED_TRACE(name.toStdString());
        const AssetInfo written = sample(name);
        const std::optional<AssetInfo> parsed = assetInfoFromAssetUrl(written.assetUrl());
        ASSERT_TRUE(parsed);
        EXPECT_EQ(*parsed, written);
    }
    // Lowest values for index and size, with empty type and checksum. A reference without "t"
    // reads as application/octet-stream and one without "d" is refused, so this round trip works
    // only if the writer keeps both items when they are empty.
    AssetInfo extremes{zqNewUID(), 0, 0, QString(), QString(), u"x"_s};
    EXPECT_EQ(assetInfoFromAssetUrl(extremes.assetUrl()), extremes);
    // The largest qint64 must survive as well; the IndexOverflow case below covers a number beyond
    // it.
    extremes.index = extremes.size = std::numeric_limits<qint64>::max();
    EXPECT_EQ(assetInfoFromAssetUrl(extremes.assetUrl()), extremes);
}

// Spellings other than the written one are read as the URL parser reads them, never as the written form.
TEST(AssetInfoTest, OtherSpellingsOfAWrittenReferenceReadTheSame)
{
    const AssetInfo written = sample(u"Scans/A b.pdf"_s);
    const QString text = written.assetUrl();
    // The replacements below search for this exact encoding, so a writer that spelled it
    // differently should stop the test here.
    ASSERT_TRUE(text.contains(u"Scans%2FA%20b.pdf"_s));
    // Each entry changes the spelling but not the meaning: lower-case hex digits, an escaped
    // letter (%41 is "A"), a sign and leading zeros (+005120 is 5120, 012 is 12), an unknown item,
    // and the type moved to the end.
    for (const QString &other :
         QStringList{QString(text).replace(u"%2F"_s, u"%2f"_s),
                     QString(text).replace(u"%2FA%20"_s, u"%2F%41%20"_s),
                     QString(text).replace(u"&s=5120"_s, u"&s=+005120"_s),
                     QString(text).replace(u"/12/"_s, u"/012/"_s),
                     text + u"&x=1"_s,
                     QString(text).replace(u"?t=application%2Fpdf&"_s, u"?"_s) + u"&t=application%2Fpdf"_s}) {
        SCOPED_TRACE(other.toStdString());
        // A replace that finds nothing returns the text unchanged, and the case would then test
        // the written form again without anyone noticing.
        ASSERT_NE(other, text);
        EXPECT_EQ(assetInfoFromAssetUrl(other), written);
    }
    // Written-looking, but with a size the parser takes from the later item.
    AssetInfo larger = written;
    larger.size = 6;
    EXPECT_EQ(assetInfoFromAssetUrl(text + u"&s=6"_s), larger);
}

struct RefusalCase {
    // Becomes part of the generated test's name, so it has to be unique and consist of letters,
    // digits or underscores.
    const char *name;
    QString text;
    QString message; // empty: nothing logged
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RefusalCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const RefusalCase &c, std::ostream *os)
{
    *os << c.name;
}

// Both parameterised tests below hang on this fixture, so a case added to the list is run against
// the full reading and the key reading alike.
class AssetInfoRefusalTest : public testing::TestWithParam<RefusalCase>
{
};

TEST_P(AssetInfoRefusalTest, RefusesWithOneWarning)
{
    const RefusalCase &c = GetParam();
    // Has to exist before the reading starts, since the warning is logged during the call.
    ZqLogRecorder recorder;
    EXPECT_FALSE(assetInfoFromAssetUrl(c.text));
    // A text that does not parse as a URL at all is refused silently; the other cases name what is
    // wrong.
    if (c.message.isEmpty()) {
        EXPECT_TRUE(recorder.lines().empty());
        return;
    }
    // Stops the test when nothing was logged, because the next lines index the first entry. It
    // also rules out a second warning for the same reference.
    ASSERT_EQ(recorder.lines().size(), 1u);
    EXPECT_EQ(recorder.lines()[0].level, ZqLogLevel_warning);
    EXPECT_EQ(recorder.lines()[0].message, c.message);
}

// Reading only the key refuses the same references with the same warning.
TEST_P(AssetInfoRefusalTest, KeyReadingRefusesTheSame)
{
    const RefusalCase &c = GetParam();
    ZqLogRecorder recorder;
    QString storage;
    EXPECT_FALSE(zqAssetUrlKey(c.text, storage));
    ASSERT_EQ(recorder.lines().size(), c.message.isEmpty() ? 0u : 1u);
    if (!c.message.isEmpty()) {
        EXPECT_EQ(recorder.lines()[0].message, c.message);
    }
}

// Ends in a slash, so cases append the index directly. It must stay below client, because objects
// at namespace scope in one file are initialised in order of definition. Tests that declare their
// own c hide it.
const QString c = client + u'/';

// A case breaks one thing where it can, so the message shows which check refused it. NoScheme and
// OtherScheme also lack a size and still expect the scheme message, so the scheme is checked
// first. In SizeRemovedByLaterItem, "s=1" is followed by a bare "s", and the later item wins,
// leaving no size. In ClientEmptyRebuiltPath, the fourth slash makes the client part empty.
// IndexOverflow has twenty digits and counts as no number instead of being clamped.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    AssetInfoRefusalTest,
    testing::Values(
        RefusalCase{"NotAUrl", u"asset:///%zz/1/a?s=1&d=x"_s, QString()},
        RefusalCase{"CapitalScheme",
                    u"ASSET:///"_s + c + u"1/a?s=1&d=x"_s,
                    u"Expected protocol 'asset', found 'ASSET'"_s},
        RefusalCase{"OtherScheme",
                    u"https://example.com/"_s + c + u"1/a"_s,
                    u"Expected protocol 'asset', found 'https'"_s},
        RefusalCase{"NoScheme", u"/"_s + c + u"1/a"_s, u"Expected protocol 'asset', found ''"_s},
        RefusalCase{"OnlyClient", reference(client), u"only 1 parts found"_s},
        RefusalCase{"EmptyPath", u"asset:///?s=1&d=x"_s, u"only 0 parts found"_s},
        RefusalCase{"IndexWithLetter", reference(c + u"12a/n"_s), u"index is missing or wrong type"_s},
        RefusalCase{"IndexHex", reference(c + u"0x1F/n"_s), u"index is missing or wrong type"_s},
        RefusalCase{"IndexTwoSigns", reference(c + u"++3/n"_s), u"index is missing or wrong type"_s},
        RefusalCase{"IndexBlank", reference(c + u"%201/n"_s), u"index is missing or wrong type"_s},
        RefusalCase{"IndexOverflow",
                    reference(c + u"99999999999999999999/n"_s),
                    u"index is missing or wrong type"_s},
        RefusalCase{"IndexNegative", reference(c + u"-3/n"_s), u"#assets index is negative"_s},
        RefusalCase{"SizeMissing", reference(c + u"1/n"_s, u"?t=x&d=abc"_s), u"Size is missing!"_s},
        RefusalCase{"SizeEmpty", reference(c + u"1/n"_s, u"?s=&d=abc"_s), u"Size is missing!"_s},
        RefusalCase{"SizeFraction", reference(c + u"1/n"_s, u"?s=12.5&d=abc"_s), u"Size is missing!"_s},
        RefusalCase{"SizeRemovedByLaterItem",
                    reference(c + u"1/n"_s, u"?s=1&s&d=abc"_s),
                    u"Size is missing!"_s},
        RefusalCase{"SizeNegative", reference(c + u"1/n"_s, u"?s=-1&d=abc"_s), u"#assets size is negative"_s},
        RefusalCase{"ChecksumMissing", reference(c + u"1/n"_s, u"?s=1&t=x"_s), u"Checksum is missing!"_s},
        RefusalCase{"ClientNotAUid", reference(u"k3m9/12/a.pdf"_s), u"#assets client id is not a uid"_s},
        RefusalCase{"ClientDotDot", reference(u"../12/a.pdf"_s), u"#assets client id is not a uid"_s},
        RefusalCase{"ClientEncodedTraversal",
                    reference(u"..%2F..%2Fetc/12/a.pdf"_s),
                    u"#assets client id is not a uid"_s},
        RefusalCase{"ClientEmptyRebuiltPath",
                    u"asset:////3/a.pdf?s=1&d=x"_s,
                    u"#assets client id is not a uid"_s},
        RefusalCase{"ClientWithControl",
                    reference(client.left(25) + u"%0A/1/a"_s),
                    u"#assets client id is not a uid"_s},
        RefusalCase{"NameWithNewline",
                    reference(c + u"1/a%0Ab.pdf"_s),
                    u"#assets name holds a control character"_s},
        RefusalCase{"NameWithNul",
                    reference(c + u"1/a%00b.pdf"_s),
                    u"#assets name holds a control character"_s},
        RefusalCase{"NameNotUtf8", reference(c + u"1/a%FF.pdf"_s), u"#assets name is not valid UTF-8"_s}),
    [](const auto &info) { return std::string(info.param.name); });

// Everything after the index belongs to the name, so the paths "1/a%2Fb.pdf" and "1/a/b.pdf" both
// give "a/b.pdf". A ".." there must not be resolved, or it would swallow the index.
TEST(AssetInfoTest, NamesFromOtherMachinesReadBackUnchanged)
{
    // "/" written as %2F, and names that would be special in a path, are names like any other.
    const std::vector<std::pair<QString, QString>> cases = {
        {c + u"1/a%2Fb.pdf"_s, u"a/b.pdf"_s},
        {c + u"1/%2E%2E"_s, u".."_s},
        {c + u"1/.."_s, u".."_s},
        {c + u"1/a/b.pdf"_s, u"a/b.pdf"_s},
    };
    for (const auto &[path, name] : cases) {
        SCOPED_TRACE(path.toStdString());
        ZqLogRecorder recorder;
        const std::optional<AssetInfo> parsed = assetInfoFromAssetUrl(reference(path));
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->name, name);
        EXPECT_EQ(parsed->clientId, client);
        EXPECT_EQ(parsed->index, 1);
        EXPECT_TRUE(recorder.lines().empty());
    }
}

// The key read alone is the full reading's size and checksum, for written references and every other
// spelling, and none where the full reading gives none.
TEST(AssetInfoTest, KeyReadingAgreesWithTheFullReading)
{
    const QString text = sample(u"Scans/A b.pdf"_s).assetUrl();
    // The list does not say which entries are refused. The test asks only that both readings
    // agree, so a new spelling can be added without working out its result first.
    QStringList references{text,
                           QString(text).replace(u"%2F"_s, u"%2f"_s),
                           QString(text).replace(u"&s=5120"_s, u"&s=+005120"_s),
                           QString(text).replace(u"/12/"_s, u"/012/"_s),
                           QString(text).replace(u"&d="_s, u"&d=%41"_s),
                           text + u"&s=6"_s,
                           QString(text).replace(u"5120"_s, u"99999999999999999999"_s),
                           reference(c + u"1/a%7Fb.pdf"_s),
                           reference(c + u"1/a%1Fb.pdf"_s),
                           reference(c + u"1/a.pdf"_s, u"?t=a%0Ab&s=3&d=x"_s),
                           reference(c + u"1/%C3%BC.pdf"_s),
                           u"asset:///"_s + client.toUpper() + u"/1/a?t=x&s=1&d=y"_s};
    for (const QString &name : {u"a?b&c=d#e.pdf"_s, u"100%.pdf"_s, u"\uFEFFbom.pdf"_s, QString()})
        references.append(sample(name).assetUrl());
    // The loop variable hides the helper function of the same name inside the body. std::as_const
    // keeps the loop from detaching the list.
    for (const QString &reference : std::as_const(references)) {
        SCOPED_TRACE(reference.toStdString());
        std::optional<AssetInfo> info;
        std::vector<ZqLogRecorder::Line> fullLines;
        {
            // The block ends this recorder before the second one starts, so the two readings are
            // counted apart. The lines are stored outside first because the recorder is gone
            // afterwards.
            ZqLogRecorder log;
            info = assetInfoFromAssetUrl(reference);
            fullLines = log.lines();
        }
        ZqLogRecorder log;
        QString storage;
        const std::optional<AssetUrlKey> key = zqAssetUrlKey(reference, storage);
        // Must be an assertion: the end of the loop dereferences key after testing info alone.
        ASSERT_EQ(key.has_value(), info.has_value());
        ASSERT_EQ(log.lines().size(), fullLines.size());
        for (std::size_t i = 0; i < fullLines.size(); ++i)
            EXPECT_EQ(log.lines()[i].message, fullLines[i].message);
        if (info) {
            EXPECT_EQ(key->size, info->size);
            EXPECT_EQ(key->checksum, info->checksum);
        }
    }
}

// An absent reference is no error, unlike a malformed one, so it gives none without a warning.
TEST(AssetInfoTest, NoTextGivesNoneSilently)
{
    ZqLogRecorder recorder;
    EXPECT_FALSE(assetInfoFromAssetUrl(std::nullopt));
    EXPECT_TRUE(recorder.lines().empty());
}

TEST(AssetInfoTest, QueryEdgeCases)
{
    const QString path = c + u"7/a.pdf"_s;
    // Without "t" the type falls back to a default, while the empty "t=" below is kept as an empty
    // type. An empty "d=" is likewise accepted, although a missing "d" is refused.
    const std::optional<AssetInfo> noType = assetInfoFromAssetUrl(reference(path, u"?s=4&d=abc"_s));
    ASSERT_TRUE(noType);
    EXPECT_EQ(noType->type, u"application/octet-stream"_s);

    const std::optional<AssetInfo> emptyType = assetInfoFromAssetUrl(reference(path, u"?t=&s=4&d="_s));
    ASSERT_TRUE(emptyType);
    EXPECT_EQ(emptyType->type, QString());
    EXPECT_EQ(emptyType->checksum, QString());

    // The items may come in any order, "x" is skipped, and of two sizes the last one counts: 5,
    // not 4.
    const std::optional<AssetInfo> reordered =
        assetInfoFromAssetUrl(reference(path, u"?d=abc&x=1&s=4&t=image%2Fpng&s=5"_s));
    ASSERT_TRUE(reordered);
    EXPECT_EQ(reordered->size, 5);
    EXPECT_EQ(reordered->type, u"image/png"_s);
    EXPECT_EQ(reordered->checksum, u"abc"_s);

    // A "+" in the path is not turned into a blank, and one sign is accepted before the digits.
    // Two signs are refused by IndexTwoSigns.
    const std::optional<AssetInfo> plusIndex = assetInfoFromAssetUrl(reference(c + u"+7/a.pdf"_s));
    ASSERT_TRUE(plusIndex);
    EXPECT_EQ(plusIndex->index, 7);

    // The doubled slash after the client adds no empty part, or the index would be read from it
    // instead of from "7". The slash after the index then leaves an empty name, and a size of 0 is
    // allowed.
    const std::optional<AssetInfo> doubleSlashes =
        assetInfoFromAssetUrl(u"asset:///"_s + client + u"//7/?s=0&d="_s);
    ASSERT_TRUE(doubleSlashes);
    EXPECT_EQ(doubleSlashes->index, 7);
    EXPECT_EQ(doubleSlashes->name, QString());
}

TEST(AssetInfoTest, JsonRoundTripAndDecodingErrors)
{
    const AssetInfo info = sample(u"Scan.pdf"_s);
    const ZqJsonValue json = info.toJson();
    // Compares the whole text, so the alphabetical order of the keys and the unquoted numbers are
    // part of the check.
    EXPECT_EQ(
        zqJSONStringUtf8(json, true),
        QByteArray(
            R"({"checksum":"47DEQpj8HBSa-_TImW-5JCeuQeRkm5NMpJWZG3hSuFU","clientId":"0123456789abcdefghjkmnpqrt",)"
            R"("index":12,"name":"Scan.pdf","size":5120,"type":"application/pdf"})"));
    EXPECT_EQ(AssetInfo::fromJson(json), info);
    // A member that AssetInfo does not know is ignored when decoding.
    ZqJsonValue extra = json;
    extra.objectRef()[u"other"_s] = true;
    EXPECT_EQ(AssetInfo::fromJson(extra), info);

    struct Case {
        const char *json;
        AssetCodingError::Case expected;
    };

    // A missing name is keyNotFound, and a quoted or fractional index is typeMismatch. A value of
    // the right type that breaks a rule, such as index -1, the client ".." or a control character
    // in the name, is dataCorrupted. These rules match the ones for references, but here the
    // refusal is thrown, not logged.
    for (
        const Case &c :
        {Case{R"({"clientId":"0123456789abcdefghjkmnpqrt","index":1,"size":1,"type":"","checksum":""})",
              AssetCodingError::Case::keyNotFound},
         Case{
             R"({"clientId":"0123456789abcdefghjkmnpqrt","index":"1","size":1,"type":"","checksum":"","name":""})",
             AssetCodingError::Case::typeMismatch},
         Case{
             R"({"clientId":"0123456789abcdefghjkmnpqrt","index":1.5,"size":1,"type":"","checksum":"","name":""})",
             AssetCodingError::Case::typeMismatch},
         Case{
             R"({"clientId":"0123456789abcdefghjkmnpqrt","index":-1,"size":1,"type":"","checksum":"","name":""})",
             AssetCodingError::Case::dataCorrupted},
         Case{R"({"clientId":"..","index":1,"size":1,"type":"","checksum":"","name":""})",
              AssetCodingError::Case::dataCorrupted},
         Case{
             R"({"clientId":"0123456789abcdefghjkmnpqrt","index":1,"size":1,"type":"","checksum":"","name":"a\u0007b"})",
             AssetCodingError::Case::dataCorrupted}}) {
        SCOPED_TRACE(c.json);
        try {
            AssetInfo::fromJson(ZqJsonParser::parse(c.json).value());
            // Reached only when nothing was thrown; without it a case that decodes would pass.
            ADD_FAILURE() << "decoded";
        } catch (const AssetCodingError &error) {
            EXPECT_EQ(error.errorCase(), c.expected);
        }
    }
}

} // namespace
