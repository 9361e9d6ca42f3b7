// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// Iteration counts that a library's info file may ask for. A count outside this range comes from a
// damaged or foreign file: the library is reported as damaged instead of being derived for hours (or
// with a wrapped count).
constexpr qint64 zqMinimumKdfIterations = 1;
constexpr qint64 zqMaximumKdfIterations = 10'000'000;

constexpr bool zqIsAcceptableKdfIterations(qint64 rounds)
{
    return rounds >= zqMinimumKdfIterations && rounds <= zqMaximumKdfIterations;
}

// The status codes the key derivation throws (domain "NSOSStatusErrorDomain").
constexpr int zqKdfParameterError = -4300;
constexpr int zqKdfUnspecifiedError = -4308;

// keyLength bytes of PBKDF2-HMAC-SHA256 (RFC 8018) over the UTF-8 bytes of the password (no Unicode
// normalisation; no bytes when the text is not valid UTF-16) and the salt. Throws ZqError of domain
// "NSOSStatusErrorDomain": zqKdfParameterError for rounds outside the acceptable range or a key length
// below 1, zqKdfUnspecifiedError when the derivation itself fails. Slow by design: never on the main thread.
QByteArray zqPBKDF2(const QString &password, const QByteArray &salt, qint64 rounds, qsizetype keyLength);
