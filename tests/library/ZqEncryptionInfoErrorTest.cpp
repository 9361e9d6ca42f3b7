// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ZqEncryptionInfoError.h"

#include "library/SyncInfoFile.h"

#include <gtest/gtest.h>

#include <functional>

// Checks which encryption settings zqValidateEncryptionInfo lets through and how it reports the
// others. Unset fields and known values pass without an exception. Unknown names and iteration
// counts out of range raise a ZqEncryptionInfoError that carries the kind of error, the offending
// value as text and a message.
TEST(ZqEncryptionInfoErrorTest, AcceptsKnownOrAbsentValues)
{
    EXPECT_NO_THROW(zqValidateEncryptionInfo(SyncEncryptionInfo{}));
    SyncEncryptionInfo known;
    known.algorithm = QStringLiteral("aes-256-gcm");
    known.kdf = QStringLiteral("pbkdf2");
    known.kdfHash = QStringLiteral("sha256");
    // Both ends of the accepted range are tried: 1 and 10,000,000 pass, while 0 and 10,000,001 are
    // refused in the next test.
    for (qint64 iterations : {qint64(1), qint64(100000), qint64(10'000'000)}) {
        SCOPED_TRACE(iterations);
        known.kdfIterations = iterations;
        EXPECT_NO_THROW(zqValidateEncryptionInfo(known));
    }
}

TEST(ZqEncryptionInfoErrorTest, RefusesUnknownValuesNamingThem)
{
    // Local row type. The error's own enumeration is also called Case, so it has to be written
    // with its class name here.
    struct Case {
        const char *name;
        std::function<void(SyncEncryptionInfo &)> change;
        ZqEncryptionInfoError::Case expected;
        const char *value;
    };

    // Each row changes one field of an otherwise unset info, so the error can come from that field
    // alone. Names are compared with regard to case: "aes-256-gcm" passes, "AES-256-GCM" does not.
    const Case cases[] = {
        {"algorithm",
         [](SyncEncryptionInfo &i) { i.algorithm = QStringLiteral("chacha20-poly1305"); },
         ZqEncryptionInfoError::Case::unsupportedAlgorithm,
         "chacha20-poly1305"},
        {"algorithmCase",
         [](SyncEncryptionInfo &i) { i.algorithm = QStringLiteral("AES-256-GCM"); },
         ZqEncryptionInfoError::Case::unsupportedAlgorithm,
         "AES-256-GCM"},
        {"kdf",
         [](SyncEncryptionInfo &i) { i.kdf = QStringLiteral("argon2id"); },
         ZqEncryptionInfoError::Case::unsupportedKdf,
         "argon2id"},
        {"kdfHash",
         [](SyncEncryptionInfo &i) { i.kdfHash = QStringLiteral("sha1"); },
         ZqEncryptionInfoError::Case::unsupportedKdfHash,
         "sha1"},
        {"zeroIterations",
         [](SyncEncryptionInfo &i) { i.kdfIterations = 0; },
         ZqEncryptionInfoError::Case::damagedIterations,
         "0"},
        {"negativeIterations",
         [](SyncEncryptionInfo &i) { i.kdfIterations = -5; },
         ZqEncryptionInfoError::Case::damagedIterations,
         "-5"},
        {"hugeIterations",
         [](SyncEncryptionInfo &i) { i.kdfIterations = 10'000'001; },
         ZqEncryptionInfoError::Case::damagedIterations,
         "10000001"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SyncEncryptionInfo info;
        c.change(info);
        try {
            zqValidateEncryptionInfo(info);
            // Reached only if nothing was thrown; without it an accepted bad value would pass
            // unnoticed.
            ADD_FAILURE() << "accepted";
        } catch (const ZqEncryptionInfoError &error) {
            EXPECT_EQ(error.errorCase(), c.expected);
            EXPECT_EQ(error.value(), QString::fromLatin1(c.value));
            EXPECT_FALSE(error.message().isEmpty());
        }
    }
}
