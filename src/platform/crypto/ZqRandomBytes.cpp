// SPDX-License-Identifier: AGPL-3.0-or-later
#include "platform/crypto/ZqRandomBytes.h"

#include "foundation/ZqExceptionBridge.h"
#include "platform/crypto/ZqRandomBytesPrivate.h"

#include <openssl/err.h>
#include <openssl/rand.h>

#include <algorithm>
#include <atomic>
#include <climits>

namespace
{

// Fills a buffer with random bytes, from RAND_bytes or from the replacement held in this atomic
// pointer, and throws rather than return a partly filled buffer.
std::atomic<ZqRandomSource> randomSource{nullptr};

// Takes the oldest queued error and drops the rest. A replaced source can fail without queuing
// one, hence the fixed text.
QString openSslReason()
{
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0)
        return QStringLiteral("the generator reported a failure");
    char text[256] = {};
    ERR_error_string_n(code, text, sizeof text);
    return QString::fromLatin1(text);
}

} // namespace

void zqSetRandomSourceForTesting(ZqRandomSource source)
{
    randomSource.store(source);
}

QByteArray zqRandomBytes(qsizetype count)
{
    if (count < 0)
        throw ZqPlatformException(QStringLiteral("ZqRandomBytes"), QStringLiteral("negative byte count"));
    QByteArray buffer(count, '\0');
    // Loaded once, so that one call draws all its chunks from the same generator.
    const ZqRandomSource source = randomSource.load();
    qsizetype done = 0;
    while (done < count) {
        // RAND_bytes counts in int: 3,221,225,472 bytes are drawn as 2,147,483,647 and then
        // 1,073,741,825.
        const int chunk = static_cast<int>(std::min<qsizetype>(count - done, INT_MAX));
        auto *start = reinterpret_cast<unsigned char *>(buffer.data() + done);
        const int status = source ? source(start, chunk) : RAND_bytes(start, chunk);
        if (status != 1) {
            buffer.fill('\0');
            throw ZqPlatformException(QStringLiteral("ZqRandomBytes"), openSslReason());
        }
        done += chunk;
    }
    return buffer;
}
