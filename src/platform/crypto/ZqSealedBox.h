// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/UserFacingError.h"

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <optional>

// A 256-bit key for sealed boxes. The bytes are wiped when the key goes away, so a library key does not
// linger in freed memory after its storage is released. A plain value; any thread.
class ZqSymmetricKey
{
public:
    static constexpr qsizetype length = 32;

    // None unless exactly 32 bytes are given.
    static std::optional<ZqSymmetricKey> fromBytes(QByteArrayView bytes);

    ZqSymmetricKey(const ZqSymmetricKey &other);
    ZqSymmetricKey &operator=(const ZqSymmetricKey &other);
    ~ZqSymmetricKey();

    const unsigned char *data() const { return m_bytes.data(); }

    friend bool operator==(const ZqSymmetricKey &a, const ZqSymmetricKey &b);

private:
    ZqSymmetricKey() = default;

    std::array<unsigned char, length> m_bytes{};
};

// Why a box could not be sealed or opened.
class ZqCryptoError : public UserFacingError
{
public:
    enum class Case {
        incorrectParameterSize, // too short to be a sealed box (nonce and tag alone take 28 bytes)
        authenticationFailure,  // wrong key, or a byte of the box was changed
        underlyingFailure,      // the crypto library itself failed
    };

    explicit ZqCryptoError(Case errorCase);

    Case errorCase() const { return m_case; }

    // The case name alone: the message adds nothing a log reader needs.
    QString description() const override { return caseName(); }

private:
    Case m_case;
};

// AES-256-GCM in its combined form: a 12-byte nonce, the ciphertext (as long as the plaintext) and a
// 16-byte tag, without additional authenticated data. This is the on-disk form of every sealed library
// file, so it must never change. Whole buffers in memory; stateless; any thread.
class ZqSealedBox
{
public:
    static constexpr qsizetype nonceLength = 12;
    static constexpr qsizetype tagLength = 16;
    static constexpr qsizetype overhead = nonceLength + tagLength;

    ZqSealedBox() = delete;

    // Seals under a fresh random nonce, so sealing the same bytes twice gives two different boxes. Throws
    // ZqCryptoError (underlyingFailure) or ZqPlatformException when no random nonce can be drawn.
    static QByteArray seal(QByteArrayView plaintext, const ZqSymmetricKey &key);

    // The same with a given nonce of 12 bytes; only for fixed test vectors, since a nonce used twice under
    // one key gives the key's authentication away.
    static QByteArray sealWithNonce(QByteArrayView plaintext,
                                    const ZqSymmetricKey &key,
                                    QByteArrayView nonce);

    // The plaintext of a box. Throws ZqCryptoError: incorrectParameterSize below 28 bytes,
    // authenticationFailure for a wrong key or changed bytes (no plaintext is ever returned then).
    static QByteArray open(QByteArrayView combined, const ZqSymmetricKey &key);
};
