// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqDistributedPath.h"

#include "foundation/ZqLogger.h"
#include "foundation/ZqUid.h"

namespace
{

// Accepts text that can stand as exactly one folder name: a slash would add a level, and "." or
// ".." would stay in or climb out of the parent folder.
bool isPlainComponent(const QString &text)
{
    if (text.isEmpty() || text == QLatin1String(".") || text == QLatin1String(".."))
        return false;
    for (QChar c : text) {
        if (c == QLatin1Char('/') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

} // namespace

QStringList zqDistributedFilePath(qint64 index, qint64 maxEntriesPerFolder)
{
    if (index < 0) {
        zqLogError(QStringLiteral("Only numbers >= 0 supported"));
        return {};
    }
    Q_ASSERT(maxEntriesPerFolder > 0);
    // Q_ASSERT is compiled out of release builds, so this check keeps a base of 0 from reaching
    // the division below.
    if (maxEntriesPerFolder <= 0) {
        zqLogError(
            QStringLiteral("#files distributed path needs a base > 0, got %1").arg(maxEntriesPerFolder));
        return {};
    }
    QStringList digits;
    qint64 n = index;
    // The body runs at least once, so index 0 still yields a digit and gives {"1", "0"}.
    do {
        digits.prepend(QString::number(n % maxEntriesPerFolder));
        n /= maxEntriesPerFolder;
    } while (n != 0);
    // The depth keeps short and long numbers in separate trees: in base 1000, 1 becomes 1/1 and
    // 1234 becomes 2/1/234, so file 1 never meets folder 1.
    digits.prepend(QString::number(digits.size()));
    return digits;
}

std::optional<QString> zqDistributedRelativePath(const QString &area,
                                                 const QString &clientId,
                                                 qint64 index,
                                                 const QString &fileExtension)
{
    if (!isPlainComponent(area) || !zqIsUID(clientId) || fileExtension.contains(QLatin1Char('/'))) {
        zqLogError(QStringLiteral("#files refused a numbered file path for area '%1'").arg(area));
        return std::nullopt;
    }
    QStringList components = zqDistributedFilePath(index, zqLibraryFilesPerFolder);
    if (components.isEmpty())
        return std::nullopt;
    // The extension joins a digit component, so it cannot form a "." or ".." component by itself;
    // only a slash has to be refused above.
    components.last() += fileExtension;
    components.prepend(clientId);
    components.prepend(area);
    return components.join(QLatin1Char('/'));
}
