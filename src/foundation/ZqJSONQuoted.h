// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqJsonValue.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

// The text as a JSON string literal, quotes included: the quotation mark, the backslash and control
// characters are escaped, slashes and other characters are left as they are. An unpaired surrogate
// becomes U+FFFD, so the result is always valid JSON.
QString zqJSONQuoted(const QString &text);

// The printed description of the value as a JSON string literal; nil gives "\"null\"".
QString zqJSONQuoted(const ZqJsonValue &any);

// Appends the literal as UTF-8: the writers' fast path.
void zqAppendJSONQuoted(QByteArray &utf8, QStringView text);
