// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/crypto/ZqSha256.h"

#include "foundation/Base64Extensions.h"
#include "foundation/ZqExceptionBridge.h"

#include <openssl/evp.h>

// Computes SHA-256 through OpenSSL's EVP calls: the constructor starts the hash, addData() feeds
// it any number of times and result() ends it once. hash() runs these steps over one buffer, and
// digestText() turns its digest into text.
struct ZqSha256::Context {
    struct Free {
        void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
    };

    std::unique_ptr<EVP_MD_CTX, Free> handle;
    bool finished = false;
};

namespace
{

[[noreturn]] void fail(const char *step)
{
    throw ZqPlatformException(QStringLiteral("ZqSha256"), QString::fromLatin1(step));
}

} // namespace

ZqSha256::ZqSha256()
    : m_context(std::make_unique<Context>())
{
    m_context->handle.reset(EVP_MD_CTX_new());
    if (!m_context->handle || EVP_DigestInit_ex(m_context->handle.get(), EVP_sha256(), nullptr) != 1)
        fail("cannot start a SHA-256 hash");
}

// Defaulted here because the unique_ptr can delete a Context only where that type is complete.
ZqSha256::~ZqSha256() = default;

void ZqSha256::addData(QByteArrayView bytes)
{
    // Q_ASSERT checks nothing in a release build, so keeping this order is up to the caller.
    Q_ASSERT(!m_context->finished);
    // An empty view may hold a null pointer; leaving it out does not change the digest.
    if (bytes.isEmpty())
        return;
    if (EVP_DigestUpdate(m_context->handle.get(), bytes.data(), static_cast<size_t>(bytes.size())) != 1)
        fail("cannot add data to a SHA-256 hash");
}

QByteArray ZqSha256::result()
{
    Q_ASSERT(!m_context->finished);
    QByteArray digest(digestLength, '\0');
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(m_context->handle.get(), reinterpret_cast<unsigned char *>(digest.data()), &length)
            != 1
        || length != digestLength)
        fail("cannot finish a SHA-256 hash");
    m_context->finished = true;
    return digest;
}

QByteArray ZqSha256::hash(QByteArrayView bytes)
{
    ZqSha256 hasher;
    hasher.addData(bytes);
    return hasher.result();
}

QString ZqSha256::digestText(QByteArrayView bytes)
{
    return QString::fromLatin1(zqBase64UrlText(hash(bytes)));
}
