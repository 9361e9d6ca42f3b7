// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqJsonValue.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

// Reads JSON text (UTF-8) into a ZqJsonValue tree. Strict syntax is the fast path for files the application
// writes itself (sync lines, records); json5 also takes the forms people and other tools write: comments,
// trailing commas, single quotes, unquoted keys, hex numbers, "+1", ".5", "5.", Infinity and NaN.
// Numbers keep their exact text: kind number, except a plain integer of up to 18 characters, which is kind
// integer and prints back identically (test with isNumber()). JSON5 spellings are rewritten to the strict
// form of the same value; Infinity and NaN become doubles, which the writers give as null.
// Invalid UTF-8, unpaired surrogate escapes and nesting deeper than maxDepth are reported as errors.
// Stateless; any thread.
class ZqJsonParser
{
public:
    enum class Syntax { strict, json5 };

    struct Error {
        QString message;
        qsizetype offset = 0; // byte offset into the input
    };

    static constexpr int maxDepth = 512;

    // The value of the whole text (any kind at the top, surrounding whitespace allowed), or nullopt with
    // the reason in *error.
    static std::optional<ZqJsonValue> parse(QByteArrayView utf8,
                                            Syntax syntax = Syntax::strict,
                                            Error *error = nullptr);
};
