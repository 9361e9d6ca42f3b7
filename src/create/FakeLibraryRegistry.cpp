// SPDX-License-Identifier: AGPL-3.0-or-later
#include "create/FakeLibraryRegistry.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QHash>

#include <mutex>

namespace
{

// Keeps, for the life of the process, a table from a folder's resolved path to the SHA-256 of the
// demo file written there. Writing a library adds or replaces its entry, and opening takes the
// entry out when path and checksum agree, so it serves once. One lock guards the table.
struct Registry {
    std::mutex lock;
    QHash<QString, QByteArray> checksums;
};

Registry &registry()
{
    static Registry shared;
    return shared;
}

QString key(const QString &folder)
{
    // The canonical path is empty for a folder that does not exist; the absolute path stands in
    // then.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(folder).absoluteFilePath() : canonical;
}

QByteArray checksum(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

} // namespace

void zqRememberFakeLibrary(const QString &folder, const QByteArray &fakeJson)
{
    const QString path = key(folder);
    const QByteArray sum = checksum(fakeJson);
    std::lock_guard guard(registry().lock);
    registry().checksums.insert(path, sum);
}

bool zqTakeFakeLibrary(const QString &folder, const QByteArray &fakeJson)
{
    const QString path = key(folder);
    const QByteArray sum = checksum(fakeJson);
    std::lock_guard guard(registry().lock);
    const auto found = registry().checksums.constFind(path);
    // A mismatch leaves the entry in place.
    if (found == registry().checksums.cend() || *found != sum)
        return false;
    registry().checksums.erase(found);
    return true;
}
