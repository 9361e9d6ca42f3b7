// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ui/ZRPlainText.h"

QString zrPlainToolTip(const QString &text)
{
    if (text.isEmpty())
        return text;
    // Escaped inside a rich-text tool tip, whatever Qt would have guessed of the plain one; pre-wrap keeps
    // the text's own blanks and line breaks.
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped()
           + QStringLiteral("</p>");
}

QString zrPlainActionTitle(const QString &text)
{
    QString escaped = text;
    return escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
}
