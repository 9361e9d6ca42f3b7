// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/crypto/ZqRandomBytes.h"

#include "foundation/ZqExceptionBridge.h"
#include "platform/crypto/ZqRandomBytesPrivate.h"

#include <QSet>

#include <gtest/gtest.h>

namespace
{

// Checks the length and freshness of random bytes, then swaps in a failing source to see that an
// error is thrown instead of weak bytes returned.
TEST(ZqRandomBytesTest, GivesExactlyTheCountAndFreshBytes)
{
    EXPECT_TRUE(zqRandomBytes(0).isEmpty());
    QSet<QByteArray> seen;
    for (int i = 0; i < 64; ++i) {
        const QByteArray bytes = zqRandomBytes(16);
        ASSERT_EQ(bytes.size(), 16);
        seen.insert(bytes);
    }
    // The set drops duplicates, so 64 entries mean that no draw repeated.
    EXPECT_EQ(seen.size(), 64);
    EXPECT_NE(zqRandomBytes(32), QByteArray(32, '\0'));
    EXPECT_EQ(zqRandomBytes(100000).size(), 100000);
}

TEST(ZqRandomBytesTest, NegativeCountThrows)
{
    EXPECT_THROW(zqRandomBytes(-1), ZqPlatformException);
}

// Fills the buffer and still reports failure, so the return value alone tells that the bytes must
// not be used.
int failingSource(unsigned char *buffer, int count)
{
    for (int i = 0; i < count; ++i)
        buffer[i] = 0x5a;
    return 0;
}

TEST(ZqRandomBytesTest, FailingGeneratorThrowsInsteadOfFallingBack)
{
    zqSetRandomSourceForTesting(&failingSource);
    EXPECT_THROW(zqRandomBytes(16), ZqPlatformException);
    EXPECT_NO_THROW(zqRandomBytes(0));
    // Puts the usual source back, as the replacement outlives this test otherwise.
    zqSetRandomSourceForTesting(nullptr);
    EXPECT_EQ(zqRandomBytes(16).size(), 16);
}

} // namespace
