// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/crypto/ZqPbkdf2.h"

#include "foundation/ZqExceptionBridge.h"

#include <gtest/gtest.h>

namespace
{

// Checks key derivation against published vectors, then its sensitivity to each input and its
// refusal of bad parameters. Each vector is a row of plain C strings that a parameterised test
// turns into a password, a salt and the expected bytes. The remaining tests need no published
// values: they compare derived keys with each other or look at the error thrown. The limits on
// rounds are checked both through the predicate and through the derivation itself, so the two must
// agree.
struct VectorCase {
    const char *name;
    const char *password;
    const char *salt;
    qint64 rounds;
    const char *keyHex;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// VectorCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const VectorCase &c, std::ostream *os)
{
    *os << c.name;
}

class ZqPbkdf2VectorTest : public testing::TestWithParam<VectorCase>
{
};

TEST_P(ZqPbkdf2VectorTest, MatchesPublishedHmacSha256Vectors)
{
    const VectorCase &c = GetParam();
    // The expected value also sets the key length to ask for: 128 hex digits ask for 64 bytes, two
    // SHA-256 blocks, and 80 digits for 40 bytes, which ends inside the second block.
    const QByteArray expected = QByteArray::fromHex(c.keyHex);
    const QByteArray key =
        zqPBKDF2(QString::fromUtf8(c.password), QByteArray(c.salt), c.rounds, expected.size());
    EXPECT_EQ(key.toHex(), expected.toHex());
}

// RFC 7914 section 11 (PBKDF2-HMAC-SHA256), and the RFC 6070 inputs with SHA-256 as published alongside it.
INSTANTIATE_TEST_SUITE_P(
    Published,
    ZqPbkdf2VectorTest,
    testing::Values(VectorCase{"Rfc7914OneRound",
                               "passwd",
                               "salt",
                               1,
                               "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
                               "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
                    VectorCase{"Rfc7914EightyThousandRounds",
                               "Password",
                               "NaCl",
                               80000,
                               "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
                               "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d"},
                    VectorCase{"Rfc6070InputsTwoRounds",
                               "password",
                               "salt",
                               2,
                               "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43"},
                    VectorCase{
                        "Rfc6070InputsLongKey",
                        "passwordPASSWORDpassword",
                        "saltSALTsaltSALTsaltSALTsaltSALTsalt",
                        4096,
                        "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ZqPbkdf2Test, EveryInputChangesTheKey)
{
    const QByteArray salt = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
    const QByteArray base = zqPBKDF2(QStringLiteral("secret"), salt, 1000, 32);
    EXPECT_EQ(base.size(), 32);
    EXPECT_EQ(zqPBKDF2(QStringLiteral("secret"), salt, 1000, 32), base);
    QByteArray otherSalt = salt;
    // Changes one bit of the last salt byte, 0x0f to 0x0e. The copy detaches on writing, so the
    // salt used for the base key stays as it was.
    otherSalt[15] = '\x0e';
    EXPECT_NE(zqPBKDF2(QStringLiteral("secret"), otherSalt, 1000, 32), base);
    EXPECT_NE(zqPBKDF2(QStringLiteral("secreT"), salt, 1000, 32), base);
    EXPECT_NE(zqPBKDF2(QStringLiteral("secret"), salt, 1001, 32), base);
    // An empty password is accepted and still gives a key of full length.
    EXPECT_EQ(zqPBKDF2(QString(), salt, 1000, 32).size(), 32);
}

TEST(ZqPbkdf2Test, NonAsciiPasswordsAreNotNormalised)
{
    const QString composed = QString::fromUtf8("K\xc3\xa4se");    // U+00E4
    const QString decomposed = QString::fromUtf8("Ka\xcc\x88se"); // a + U+0308
    const QByteArray salt("salt");
    // Both texts look the same on screen, but their UTF-8 bytes differ (c3 a4 against 61 cc 88).
    // Normalising them first would make the keys equal.
    EXPECT_NE(zqPBKDF2(composed, salt, 10, 32), zqPBKDF2(decomposed, salt, 10, 32));
    EXPECT_EQ(zqPBKDF2(composed, salt, 10, 32),
              zqPBKDF2(QString::fromUtf8(QByteArray("K\xc3\xa4se")), salt, 10, 32));
}

TEST(ZqPbkdf2Test, IterationCountsFromDamagedInfoFilesAreRefused)
{
    EXPECT_TRUE(zqIsAcceptableKdfIterations(1));
    EXPECT_TRUE(zqIsAcceptableKdfIterations(100000));
    EXPECT_TRUE(zqIsAcceptableKdfIterations(10'000'000));
    // 10'000'001 is one past the upper limit. The last two values guard against narrowing: in 32
    // bits 4294967296 would become 0 and 4294967295 would become -1.
    for (qint64 rounds :
         {qint64(0), qint64(-1), qint64(10'000'001), qint64(4294967296LL), qint64(4294967295LL)}) {
        SCOPED_TRACE(rounds);
        EXPECT_FALSE(zqIsAcceptableKdfIterations(rounds));
        try {
            zqPBKDF2(QStringLiteral("p"), QByteArray("s"), rounds, 32);
            // Reached just when nothing was thrown; without it a derivation that succeeded would
            // pass unnoticed.
            ADD_FAILURE() << "derived a key";
        } catch (const ZqError &error) {
            EXPECT_EQ(error.domain(), QStringLiteral("NSOSStatusErrorDomain"));
            EXPECT_EQ(error.code(), zqKdfParameterError);
        }
    }
    // A key length of zero is refused even with a valid count of rounds.
    EXPECT_THROW(zqPBKDF2(QStringLiteral("p"), QByteArray("s"), 1, 0), ZqError);
}

} // namespace
