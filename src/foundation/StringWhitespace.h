// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

// The text's words (split at every whitespace or line-break character, empty pieces dropped) joined with
// one space: leading and trailing whitespace disappears, runs become one space.
QString zqCollapsingWhitespace(QStringView text);

// The same words joined with nothing: all whitespace and line breaks removed.
QString zqRemovingWhitespace(QStringView text);

// The text on one line, for a place that shows one line: each line break (LF, CR, CR LF, vertical tab,
// form feed, NEL, U+2028, U+2029), with the spaces and tabs around it, becomes one space, and breaks at
// the start or end go. Everything else stands as it is.
QString zqSingleLine(QStringView text);
