// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqUid.h"

#include <QSet>

#include <gtest/gtest.h>

namespace
{

// Tests the base32 encoder against fixed vectors, then the uids made by zqNewUID and the check
// done by zqIsUID. The vectors run through a parameterised suite fed with EncodeCase values. For
// the random uids no fixed text can be expected, so decodedUid turns them back into bytes and
// QUuid judges their version and variant.
struct EncodeCase {
    const char *name;
    QByteArray bytes;
    const char *expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failures, so it
// has to stay in the namespace of EncodeCase.
void PrintTo(const EncodeCase &c, std::ostream *os)
{
    *os << c.name;
}

class ZqBase32EncodeTest : public testing::TestWithParam<EncodeCase>
{
};

QByteArray counting(int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes.append(static_cast<char>(i));
    return bytes;
}

// The bytes of a uid's text, read back five bits a character (the last partial group dropped).
QByteArray decodedUid(const QString &uid)
{
    // A character's position is its five-bit value. One outside the alphabet would give -1 and set
    // all the bits, so callers check the text with zqIsUID first.
    static const QString alphabet = QStringLiteral("0123456789abcdefghjkmnpqrtuvwxyz");
    QByteArray bytes;
    unsigned accumulator = 0;
    int bitCount = 0;
    for (const QChar character : uid) {
        // Old bits shifted out at the top do no harm, as at most the lowest twelve are still
        // needed. For "zw", 31 and 28 give 1111111100; dropping the two spare bits leaves ff.
        accumulator = (accumulator << 5) | unsigned(alphabet.indexOf(character));
        bitCount += 5;
        if (bitCount >= 8) {
            bitCount -= 8;
            bytes.append(static_cast<char>((accumulator >> bitCount) & 0xffu));
        }
    }
    return bytes;
}

} // namespace

TEST_P(ZqBase32EncodeTest, EncodesKnownBytes)
{
    const EncodeCase &c = GetParam();
    EXPECT_EQ(zqBase32Encode(c.bytes), QString::fromLatin1(c.expected));
}

// A last group of fewer than five bits is filled with zeros on the right: "abc" has 24 bits, so
// its final 0011 becomes 00110, which is "6".
INSTANTIATE_TEST_SUITE_P(
    Vectors,
    ZqBase32EncodeTest,
    testing::Values(EncodeCase{"Empty", QByteArray(), ""},
                    EncodeCase{"SingleFF", QByteArray(1, '\xff'), "zw"},
                    EncodeCase{"SingleZero", QByteArray(1, '\0'), "00"},
                    EncodeCase{"Abc", QByteArray("abc"), "c5h66"},
                    EncodeCase{"SixteenZeros", QByteArray(16, '\0'), "00000000000000000000000000"},
                    EncodeCase{"SixteenFF", QByteArray(16, '\xff'), "zzzzzzzzzzzzzzzzzzzzzzzzzw"},
                    EncodeCase{"Counting", counting(16), "000g40r40m30e209185gr38e1w"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ZqUidTest, DigestGivesFiftyTwoCharacters)
{
    // 256 bits at five a character make 51.2, rounded up to 52.
    EXPECT_EQ(zqBase32Encode(QByteArray(32, '\x5a')).size(), 52);
}

TEST(ZqUidTest, NewUidsAreDistinctAndUseTheAlphabetOnly)
{
    const QString first = zqNewUID();
    const QString second = zqNewUID();
    EXPECT_NE(first, second);
    for (const QString &uid : {first, second}) {
        // A uid carries 16 bytes, and 128 bits need 26 characters.
        EXPECT_EQ(uid.size(), 26);
        EXPECT_TRUE(zqIsUID(uid)) << uid.toStdString();
        for (const QChar excluded : {u'i', u'l', u'o', u's'})
            EXPECT_FALSE(uid.contains(excluded));
    }
}

TEST(ZqUidTest, ManyNewUidsAreDistinctRandomUuids)
{
    // More than the random bytes drawn from the system at once, so that a uid after a new draw is seen too.
    QSet<QString> seen;
    for (int n = 0; n < 2000; ++n) {
        const QString uid = zqNewUID();
        ASSERT_TRUE(zqIsUID(uid)) << uid.toStdString();
        EXPECT_FALSE(seen.contains(uid)) << uid.toStdString();
        seen.insert(uid);
        const QByteArray bytes = decodedUid(uid);
        // Stops the test on a wrong length, because fromRfc4122 needs 16 bytes to build a UUID.
        ASSERT_EQ(bytes.size(), 16);
        EXPECT_EQ(QUuid::fromRfc4122(bytes).version(), QUuid::Random) << uid.toStdString();
        EXPECT_EQ(QUuid::fromRfc4122(bytes).variant(), QUuid::DCE) << uid.toStdString();
    }
}

TEST(ZqUidTest, RecognisesOnlyUidTexts)
{
    EXPECT_TRUE(zqIsUID(u"000g40r40m30e209185gr38e1w"));
    // Covers one character too few, one too many, upper case and the excluded "i". The two texts
    // with slashes have the right length of 26, so they must fail on their characters.
    for (const char16_t *text : {u"",
                                 u"000g40r40m30e209185gr38e1",
                                 u"000g40r40m30e209185gr38e1wx",
                                 u"000G40R40M30E209185GR38E1W",
                                 u"000g40r40m30e209185gr38e1i",
                                 u"../../../../etc/passwd0000",
                                 u"000g40r40m30e209185gr38e/w"})
        EXPECT_FALSE(zqIsUID(text)) << QString::fromUtf16(text).toStdString();
}
