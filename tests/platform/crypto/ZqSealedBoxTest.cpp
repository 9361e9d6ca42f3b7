// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/crypto/ZqSealedBox.h"

#include <gtest/gtest.h>

namespace
{

// Checks sealing and opening of boxes laid out as a 12-byte nonce, the ciphertext and a 16-byte
// tag. Fixed nonces are used to compare with published vectors, while the other sealing tests let
// the box choose its own. Opening is then tried on boxes that are too short, changed or sealed
// with another key, and the error case must tell a wrong size from a failed authentication.
ZqSymmetricKey keyOf(char fill)
{
    // The dereference is valid because the array has exactly the length a key needs.
    return *ZqSymmetricKey::fromBytes(QByteArray(ZqSymmetricKey::length, fill));
}

} // namespace

TEST(ZqSealedBoxTest, KeyNeedsExactly32Bytes)
{
    EXPECT_FALSE(ZqSymmetricKey::fromBytes(QByteArray(31, 'k')));
    EXPECT_FALSE(ZqSymmetricKey::fromBytes(QByteArray(33, 'k')));
    EXPECT_TRUE(ZqSymmetricKey::fromBytes(QByteArray(32, 'k')));
}

// Test cases 13 and 14 of the original GCM paper (McGrew and Viega): 256-bit zero key, zero nonce.
TEST(ZqSealedBoxTest, MatchesPublishedVectors)
{
    const ZqSymmetricKey key = keyOf('\0');
    const QByteArray nonce(12, '\0');
    // With no content the box is just the nonce, 24 zero digits, followed by the tag.
    EXPECT_EQ(ZqSealedBox::sealWithNonce({}, key, nonce).toHex(),
              QByteArray("000000000000000000000000530f8afbc74536b9a963b4f1c4cb738b"));
    EXPECT_EQ(ZqSealedBox::sealWithNonce(QByteArray(16, '\0'), key, nonce).toHex(),
              QByteArray("000000000000000000000000"
                         "cea7403d4d606b6e074ec5d3baf39d18"
                         "d0d1c8a799996bf0265b98b5d48ab919"));
}

TEST(ZqSealedBoxTest, SealAndOpenRoundTrip)
{
    const ZqSymmetricKey key = keyOf('k');
    // 15, 16 and 17 lie around the AES block size, where handling of a partial last block would go
    // wrong.
    for (qsizetype size : {0, 1, 15, 16, 17, 1000, 1 << 20}) {
        SCOPED_TRACE(size);
        QByteArray plain(size, '\0');
        for (qsizetype i = 0; i < size; ++i)
            plain[i] = static_cast<char>(i * 31 + 7);
        const QByteArray sealed = ZqSealedBox::seal(plain, key);
        EXPECT_EQ(sealed.size(), size + ZqSealedBox::overhead);
        EXPECT_EQ(ZqSealedBox::open(sealed, key), plain);
    }
}

TEST(ZqSealedBoxTest, FreshNonceEverySealing)
{
    const ZqSymmetricKey key = keyOf('k');
    const QByteArray first = ZqSealedBox::seal("same content", key);
    const QByteArray second = ZqSealedBox::seal("same content", key);
    // The nonce stands at the front of the box. Repeating one under the same key would break GCM,
    // so two sealings of equal content must differ.
    EXPECT_NE(first.left(ZqSealedBox::nonceLength), second.left(ZqSealedBox::nonceLength));
    EXPECT_NE(first, second);
    EXPECT_EQ(ZqSealedBox::open(first, key), ZqSealedBox::open(second, key));
}

TEST(ZqSealedBoxTest, TooShortIsRefused)
{
    const ZqSymmetricKey key = keyOf('k');
    // 27 is the longest refused size: nonce and tag alone take 28 bytes.
    for (qsizetype size : {0, 1, 12, 27}) {
        SCOPED_TRACE(size);
        try {
            ZqSealedBox::open(QByteArray(size, 'x'), key);
            ADD_FAILURE() << "opened";
        } catch (const ZqCryptoError &error) {
            EXPECT_EQ(error.errorCase(), ZqCryptoError::Case::incorrectParameterSize);
        }
    }
}

TEST(ZqSealedBoxTest, EveryChangedByteAndWrongKeyFailAuthentication)
{
    const ZqSymmetricKey key = keyOf('k');
    const QByteArray sealed = ZqSealedBox::seal("secret receipt", key);
    // Fails both when the box opens and when the error is of another case. The key is a parameter
    // so that the wrong key can share the check.
    auto expectAuthenticationFailure = [](const QByteArray &box, const ZqSymmetricKey &with) {
        try {
            ZqSealedBox::open(box, with);
            ADD_FAILURE() << "opened";
        } catch (const ZqCryptoError &error) {
            EXPECT_EQ(error.errorCase(), ZqCryptoError::Case::authenticationFailure);
            EXPECT_EQ(error.caseName(), QStringLiteral("authenticationFailure"));
        }
    };
    // The 14 characters make a box of 42 bytes, so the flipped bit visits the nonce, the
    // ciphertext and the tag in turn.
    for (qsizetype i = 0; i < sealed.size(); ++i) {
        SCOPED_TRACE(i);
        QByteArray changed = sealed;
        changed[i] = static_cast<char>(changed[i] ^ 0x01);
        expectAuthenticationFailure(changed, key);
    }
    expectAuthenticationFailure(sealed, keyOf('w'));
    // An exact 28-byte box (empty content) with a wrong tag.
    QByteArray empty = ZqSealedBox::seal({}, key);
    // Index 27 is the last byte of the tag, 12 + 16 - 1.
    empty[27] = static_cast<char>(empty[27] ^ 0x80);
    expectAuthenticationFailure(empty, key);
}

TEST(ZqSealedBoxTest, NonceMustBe12Bytes)
{
    // One byte short is refused, not padded.
    EXPECT_THROW(ZqSealedBox::sealWithNonce("x", keyOf('k'), QByteArray(11, '\0')), ZqCryptoError);
}
