// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/crypto/ZqSha256.h"

#include <gtest/gtest.h>

namespace
{

// FIPS 180-4 examples and the digest of no bytes.
TEST(ZqSha256Test, KnownDigests)
{
    struct Case {
        QByteArray input;
        const char *hex;
    };

    // The inputs range from no bytes to a million, so both a lone padding block and a long run of
    // blocks are covered.
    for (const Case &c :
         {Case{QByteArray(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
          Case{"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
          Case{"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
               "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
          Case{QByteArray(1000000, 'a'),
               "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"}}) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(ZqSha256::hash(c.input).toHex(), QByteArray(c.hex));
    }
}

TEST(ZqSha256Test, PiecesHashLikeTheWhole)
{
    QByteArray whole;
    for (int i = 0; i < 5000; ++i)
        whole.append(static_cast<char>(i * 7));
    ZqSha256 hasher;
    // 333 is no multiple of the 64-byte block, so pieces end inside blocks and the hasher must
    // carry the rest over. Fifteen full pieces cover 4995 bytes; qMin cuts the last to 5.
    for (qsizetype at = 0; at < whole.size(); at += 333)
        hasher.addData(QByteArrayView(whole).sliced(at, qMin<qsizetype>(333, whole.size() - at)));
    // An empty piece must leave the digest unchanged.
    hasher.addData(QByteArrayView());
    EXPECT_EQ(hasher.result(), ZqSha256::hash(whole));
}

} // namespace
