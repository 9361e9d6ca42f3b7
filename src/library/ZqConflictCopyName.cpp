// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ZqConflictCopyName.h"

#include <QRegularExpression>

#include <array>

std::optional<QString> zqConflictCopyOriginalName(const QString &fileName)
{
    if (fileName.isEmpty() || fileName.startsWith(QLatin1Char('.')) || fileName.contains(QLatin1Char('/')))
        return std::nullopt;
    // Each pattern captures the original's stem and its extension (the last dot onwards, when any); the
    // mark sits between them.
    static const std::array<QRegularExpression, 3> patterns{
        QRegularExpression(
            QStringLiteral(R"(^(.+)\.sync-conflict-[0-9]{8}-[0-9]{6}-[A-Z0-9]{7}(\.[^.]*)?$)")),
        QRegularExpression(QStringLiteral(R"(^(.+) \([^()]*conflicted copy[^()]*\)(\.[^.]*)?$)"),
                           QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(QStringLiteral(R"(^(.+)_conflict-[0-9]{8}-[0-9]{6}(\.[^.]*)?$)")),
    };
    for (const QRegularExpression &pattern : patterns) {
        const QRegularExpressionMatch match = pattern.match(fileName);
        if (match.hasMatch())
            return match.captured(1) + match.captured(2);
    }
    return std::nullopt;
}
