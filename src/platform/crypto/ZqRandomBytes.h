// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>

// count bytes from the operating system's cryptographically secure generator (OpenSSL's RAND_bytes).
// There is no fallback: a salt or nonce from a weaker source would quietly weaken every library sealed
// with it, so a failing generator throws ZqPlatformException, as does a negative count. Any thread.
QByteArray zqRandomBytes(qsizetype count);
