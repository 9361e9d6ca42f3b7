// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QColor>
#include <QString>

// How strong a new library's password looks: 0 to 1 from its length (in user-perceived characters, up to
// 0.3 at six) and the kinds of characters it mixes (ASCII lower case 0.15, upper case 0.15, digits 0.2,
// anything else 0.2). Only informs; it never blocks a password. Any thread.
double zqPasswordStrength(const QString &password);

enum class ZqPasswordStrengthLevel { weak, fair, good, strong };

// weak below 0.25, fair below 0.5, good below 0.75, strong above.
ZqPasswordStrengthLevel zqPasswordStrengthLevel(double strength);

// The string-table key of a level's one-word rating.
QString zqPasswordStrengthLabelKey(ZqPasswordStrengthLevel level);

// Red, orange, yellow, green.
QColor zqPasswordStrengthColor(ZqPasswordStrengthLevel level);

// The number of user-perceived characters (grapheme clusters) of a text.
qsizetype zqGraphemeCount(const QString &text);
