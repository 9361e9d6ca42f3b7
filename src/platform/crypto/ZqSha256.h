// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>

// SHA-256 (FIPS 180-4), in one pass over bytes in memory or fed piece by piece for a streamed file. One
// hasher belongs to one thread at a time. Throws ZqPlatformException when the crypto library fails.
class ZqSha256
{
public:
    static constexpr qsizetype digestLength = 32;

    ZqSha256();
    ~ZqSha256();
    ZqSha256(const ZqSha256 &) = delete;
    ZqSha256 &operator=(const ZqSha256 &) = delete;

    void addData(QByteArrayView bytes);
    // The 32 digest bytes; the hasher is finished afterwards and must not be fed again.
    QByteArray result();

    static QByteArray hash(QByteArrayView bytes);

    // The digest as the library's files name it: URL-safe Base64 without "=", always 43 characters.
    static QString digestText(QByteArrayView bytes);

private:
    struct Context;
    std::unique_ptr<Context> m_context;
};
