// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

// The text's words (split at every whitespace or line-break character, empty pieces dropped) joined with
// one space: leading and trailing whitespace disappears, runs become one space.
QString zqCollapsingWhitespace(QStringView text);

// The same words joined with nothing: all whitespace and line breaks removed.
QString zqRemovingWhitespace(QStringView text);
