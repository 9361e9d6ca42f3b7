// SPDX-License-Identifier: AGPL-3.0-or-later
#include "sync/SyncNumberedFileListing.h"

#include "foundation/ZqDistributedPath.h"
#include "foundation/ZqFileError.h"
#include "library/ZqStorage.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <optional>

namespace
{

// The number a path below the client folder stands for, when it is exactly the path written for it.
std::optional<qint64> numberOf(const QStringList &components, const QString &extension)
{
    // The shortest valid path has two parts: the depth and one digit.
    if (components.size() < 2 || !components.last().endsWith(extension))
        return std::nullopt;
    QStringList digits = components;
    digits.last().chop(extension.size());
    bool ok = false;
    // The first part tells how many digits follow. With 100 files per folder, say, "2/3/7" plus
    // the extension gives depth 2 and digits 3 and 7, hence 3 * 100 + 7 = 307.
    const qint64 depth = digits.takeFirst().toLongLong(&ok);
    if (!ok || depth != digits.size())
        return std::nullopt;
    qint64 index = 0;
    // Each part is one digit in base zqLibraryFilesPerFolder. The limit is tested before
    // multiplying, as signed overflow is undefined: with a base of 100 and a last digit of 7, an
    // index of 92233720368547758 just reaches the maximum, while a last digit of 8 is refused.
    for (const QString &digit : digits) {
        const qint64 value = digit.toLongLong(&ok);
        if (!ok || value < 0 || value >= zqLibraryFilesPerFolder
            || index > (std::numeric_limits<qint64>::max() - value) / zqLibraryFilesPerFolder)
            return std::nullopt;
        index = index * zqLibraryFilesPerFolder + value;
    }
    // "01" or "+1" parse as numbers too, but no writer makes them: such a file is no numbered file.
    if (zqDistributedFilePath(index, zqLibraryFilesPerFolder).mid(1) != digits)
        return std::nullopt;
    return index;
}

} // namespace

std::vector<qint64> zqListNumberedFiles(ZqStorage &storage, const QString &area, const QString &clientId)
{
    const QString root = storage.fileURL({area, clientId}).toLocalFile();
    const QFileInfo rootInfo(root);
    if (!rootInfo.exists())
        return {};
    // Checked up front because QDirIterator reports no error: an unreadable folder would look like
    // one without files.
    if (!rootInfo.isDir() || !rootInfo.isReadable())
        throw ZqFileError(ZqFileError::Case::readFailed, root, QStringLiteral("not a readable folder"));
    std::vector<qint64> numbers;
    const QDir base(root);
    const QString extension = storage.fileExtension();
    QDirIterator files(root,
                       QDir::Files | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        // Qt paths use '/' on every platform, so this split works on Windows too.
        if (const std::optional<qint64> number =
                numberOf(base.relativeFilePath(path).split(QLatin1Char('/')), extension))
            numbers.push_back(*number);
    }
    // QDirIterator promises no order, and sorting by name would put 10 before 9.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}
