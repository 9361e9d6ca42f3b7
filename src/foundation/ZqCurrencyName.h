// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

enum class ZqCurrencyNameStyle { longName, symbol };

// ICU's name ("Euro") or symbol ("€") of a three-letter ISO 4217 code in the language of an ICU locale
// id ("de_DE"); none for a code of another length or one ICU cannot name. Any thread.
std::optional<QString> zqCurrencyName(const QString &code,
                                      const QByteArray &localeId,
                                      ZqCurrencyNameStyle style);
