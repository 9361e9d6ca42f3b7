// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/crypto/ZqPbkdf2.h"

#include "foundation/ZqExceptionBridge.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>

#include <climits>

namespace
{

// Derives a key from a password with OpenSSL's PBKDF2, once the sizes are known to fit the int
// arguments of that call. Refusals and failures leave through fail(), which empties the thread's
// OpenSSL error queue before it throws, so that no stale entry is read as the reason of a later
// failure.
[[noreturn]] void fail(int status)
{
    ERR_clear_error();
    throw ZqError(QStringLiteral("NSOSStatusErrorDomain"), status, {});
}

} // namespace

QByteArray zqPBKDF2(const QString &password, const QByteArray &salt, qint64 rounds, qsizetype keyLength)
{
    if (!zqIsAcceptableKdfIterations(rounds) || keyLength < 1 || keyLength > INT_MAX || salt.size() > INT_MAX)
        fail(zqKdfParameterError);
    QByteArray secret = QStringView(password).isValidUtf16() ? password.toUtf8() : QByteArray();
    if (secret.size() > INT_MAX)
        fail(zqKdfParameterError);
    QByteArray key(keyLength, '\0');
    const int status = PKCS5_PBKDF2_HMAC(secret.constData(),
                                         static_cast<int>(secret.size()),
                                         reinterpret_cast<const unsigned char *>(salt.constData()),
                                         static_cast<int>(salt.size()),
                                         static_cast<int>(rounds),
                                         EVP_sha256(),
                                         static_cast<int>(keyLength),
                                         reinterpret_cast<unsigned char *>(key.data()));
    // The UTF-8 copy of the password is wiped before the status is looked at, so that success and
    // failure both clear it.
    OPENSSL_cleanse(secret.data(), static_cast<size_t>(secret.size()));
    if (status != 1) {
        // fail() does not return, so the unfinished key is wiped first.
        OPENSSL_cleanse(key.data(), static_cast<size_t>(key.size()));
        fail(zqKdfUnspecifiedError);
    }
    return key;
}
