// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The character set banks accept in a transfer's reason: every other character (line breaks and tabs
// included) becomes one blank. Blanks are kept as they are, so the text keeps its positions; a reason
// with nothing visible left is no reason.
std::optional<QString> zrCleanPaymentReason(const std::optional<QString> &reason);

// The reason as the four lines of 35 characters a single-payment hand-off carries, from at most its
// first 140 characters. Lines with fewer than two visible characters use up no line. Always four texts.
QStringList zrPaymentReasonLines(const std::optional<QString> &reason);

// The first `length` characters; a character is a code point, so no surrogate pair is split.
QString zrCutToLength(const QString &text, int length);

class DocumentSchema;
class SettingsSchema;

// The reason the library's bank-reason template gives the document, not yet cleaned; none without a
// template or when it renders to nothing.
std::optional<QString> zrTemplatePaymentReason(const DocumentSchema &document,
                                               const std::optional<SettingsSchema> &settings);
