// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>

// The reference counter as the settings field shows and reads it: plain base-10 text, a minus sign for
// negative values, no grouping. Any thread.

QString zqReferenceCounterText(qint64 counter);

// The counter a typed text stands for: an optional single leading "+" or "-" and then only the digits 0
// to 9, within the 64-bit range. Empty text and any other text (letters, spaces, a lone sign, a number out
// of range) give 0, so that the field, which shows the stored value, never keeps text it could not read.
qint64 zqReferenceCounterFromText(const QString &text);
