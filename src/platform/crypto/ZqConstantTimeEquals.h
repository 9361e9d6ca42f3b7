// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArrayView>

// Whether the two byte strings are equal, in a time that depends only on their lengths, so that a secret
// compared with a guess leaks no prefix through timing. Any thread.
bool zqConstantTimeEquals(QByteArrayView secret, QByteArrayView guess);
