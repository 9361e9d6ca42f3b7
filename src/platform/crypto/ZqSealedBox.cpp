// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/crypto/ZqSealedBox.h"

#include "foundation/ZqLocalizedString.h"
#include "platform/crypto/ZqRandomBytes.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>

#include <climits>
#include <cstring>
#include <memory>

namespace
{

// Seals and opens byte strings with AES-256-GCM through OpenSSL's EVP calls. seal() draws a nonce
// and hands over to sealWithNonce(), which writes nonce, ciphertext and tag into one buffer;
// open() takes the same layout apart. Both get their cipher from newContext(), whose owning
// pointer frees the context on every way out, a throw included.
struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// Empties the error queue first: zqRandomBytes() reports the oldest entry of the thread's queue,
// and one left behind here would be taken for its reason.
[[noreturn]] void fail(ZqCryptoError::Case errorCase)
{
    ERR_clear_error();
    throw ZqCryptoError(errorCase);
}

CipherContext newContext(bool encrypt, const ZqSymmetricKey &key, const unsigned char *nonce)
{
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context)
        fail(ZqCryptoError::Case::underlyingFailure);
    const auto init = encrypt ? EVP_EncryptInit_ex : EVP_DecryptInit_ex;
    // The order counts: the cipher is chosen, then the nonce length is set, and only then are key
    // and nonce loaded, because OpenSSL must know the length before it reads the nonce.
    if (init(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(),
                               EVP_CTRL_GCM_SET_IVLEN,
                               static_cast<int>(ZqSealedBox::nonceLength),
                               nullptr)
               != 1
        || init(context.get(), nullptr, nullptr, key.data(), nonce) != 1)
        fail(ZqCryptoError::Case::underlyingFailure);
    return context;
}

// OpenSSL takes int lengths; our buffers are far below 2 GiB, but a larger one must fail, not wrap.
int checkedLength(qsizetype length)
{
    // Room for the overhead is kept back, so that the sum of nonce, text and tag fits an int as
    // well: the largest length let through is 2,147,483,647 - 28 = 2,147,483,619.
    if (length > INT_MAX - ZqSealedBox::overhead)
        fail(ZqCryptoError::Case::underlyingFailure);
    return static_cast<int>(length);
}

} // namespace

std::optional<ZqSymmetricKey> ZqSymmetricKey::fromBytes(QByteArrayView bytes)
{
    if (bytes.size() != length)
        return std::nullopt;
    ZqSymmetricKey key;
    std::memcpy(key.m_bytes.data(), bytes.data(), static_cast<size_t>(length));
    return key;
}

// Each copy holds its own bytes and wipes them itself. As the copy operations are declared, there
// is no implicit move: moving a key copies it, and the source keeps its bytes until it is
// destroyed.
ZqSymmetricKey::ZqSymmetricKey(const ZqSymmetricKey &other)
    : m_bytes(other.m_bytes)
{
}

ZqSymmetricKey &ZqSymmetricKey::operator=(const ZqSymmetricKey &other)
{
    m_bytes = other.m_bytes;
    return *this;
}

ZqSymmetricKey::~ZqSymmetricKey()
{
    // A plain memset on an array about to die may be optimised away; OPENSSL_cleanse is not.
    OPENSSL_cleanse(m_bytes.data(), m_bytes.size());
}

bool operator==(const ZqSymmetricKey &a, const ZqSymmetricKey &b)
{
    // The time taken does not tell how many leading bytes agree.
    return CRYPTO_memcmp(a.m_bytes.data(), b.m_bytes.data(), a.m_bytes.size()) == 0;
}

// The names stand in the order of the enum's cases, so the two lists must be changed together. The
// two cases other than authenticationFailure share one general message.
ZqCryptoError::ZqCryptoError(Case errorCase)
    : UserFacingError(zqCaseName(std::array<const char *, 3>{"incorrectParameterSize",
                                                             "authenticationFailure",
                                                             "underlyingFailure"},
                                 errorCase),
                      zqLocalized(QStringLiteral("error.crypto.title")),
                      zqLocalized(errorCase == Case::authenticationFailure
                                      ? QStringLiteral("error.crypto.authenticationFailure")
                                      : QStringLiteral("error.crypto.failure")))
    , m_case(errorCase)
{
}

QByteArray ZqSealedBox::seal(QByteArrayView plaintext, const ZqSymmetricKey &key)
{
    // The temporary nonce lives until the call returns, so the view of it stays valid.
    return sealWithNonce(plaintext, key, zqRandomBytes(nonceLength));
}

QByteArray ZqSealedBox::sealWithNonce(QByteArrayView plaintext,
                                      const ZqSymmetricKey &key,
                                      QByteArrayView nonce)
{
    if (nonce.size() != nonceLength)
        fail(ZqCryptoError::Case::incorrectParameterSize);
    const int plainLength = checkedLength(plaintext.size());
    // A plaintext of 5 bytes gives a box of 12 + 5 + 16 = 33 bytes, with the ciphertext at offset
    // 12 and the tag at 17.
    QByteArray combined(nonceLength + plainLength + tagLength, '\0');
    auto *out = reinterpret_cast<unsigned char *>(combined.data());
    std::memcpy(out, nonce.data(), static_cast<size_t>(nonceLength));

    CipherContext context = newContext(true, key, out);
    int written = 0;
    // An empty plaintext skips the update and still gets a tag; its box is 28 bytes long.
    if (plainLength > 0
        && (EVP_EncryptUpdate(context.get(),
                              out + nonceLength,
                              &written,
                              reinterpret_cast<const unsigned char *>(plaintext.data()),
                              plainLength)
                != 1
            || written != plainLength))
        fail(ZqCryptoError::Case::underlyingFailure);
    int finalWritten = 0;
    // GCM holds back no partial block, so the final step must write nothing. The tag can be read
    // only after it.
    if (EVP_EncryptFinal_ex(context.get(), out + nonceLength + written, &finalWritten) != 1
        || finalWritten != 0
        || EVP_CIPHER_CTX_ctrl(context.get(),
                               EVP_CTRL_GCM_GET_TAG,
                               static_cast<int>(tagLength),
                               out + nonceLength + plainLength)
               != 1)
        fail(ZqCryptoError::Case::underlyingFailure);
    return combined;
}

QByteArray ZqSealedBox::open(QByteArrayView combined, const ZqSymmetricKey &key)
{
    if (combined.size() < overhead)
        fail(ZqCryptoError::Case::incorrectParameterSize);
    const int cipherLength = checkedLength(combined.size() - overhead);
    const auto *in = reinterpret_cast<const unsigned char *>(combined.data());

    CipherContext context = newContext(false, key, in);
    QByteArray plaintext(cipherLength, '\0');
    auto *out = reinterpret_cast<unsigned char *>(plaintext.data());
    int written = 0;
    if (cipherLength > 0
        && (EVP_DecryptUpdate(context.get(), out, &written, in + nonceLength, cipherLength) != 1
            || written != cipherLength))
        fail(ZqCryptoError::Case::underlyingFailure);
    // OpenSSL reads the expected tag through a non-const pointer but does not change it.
    unsigned char tag[tagLength];
    std::memcpy(tag, in + nonceLength + cipherLength, sizeof tag);
    int finalWritten = 0;
    // The expected tag has to be set before the final step, which compares it with the computed
    // one. Until that succeeds, the buffer holds unverified bytes.
    if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(tagLength), tag) != 1)
        fail(ZqCryptoError::Case::underlyingFailure);
    if (EVP_DecryptFinal_ex(context.get(), out + written, &finalWritten) != 1) {
        // Never hand out the unauthenticated plaintext.
        OPENSSL_cleanse(plaintext.data(), static_cast<size_t>(plaintext.size()));
        fail(ZqCryptoError::Case::authenticationFailure);
    }
    return plaintext;
}
