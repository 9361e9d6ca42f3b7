// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/crypto/ZqConstantTimeEquals.h"

#include <openssl/crypto.h>

// Answers unequal lengths first, since CRYPTO_memcmp reads the same number of bytes from both
// buffers.
bool zqConstantTimeEquals(QByteArrayView secret, QByteArrayView guess)
{
    if (secret.size() != guess.size())
        return false;
    return CRYPTO_memcmp(secret.data(), guess.data(), size_t(secret.size())) == 0;
}
