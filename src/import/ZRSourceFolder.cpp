// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/ZRSourceFolder.h"

#include "foundation/FileReferences.h"
#include "foundation/ZqLocked.h"
#include "model/SourceSchema.h"

#include <QHash>
#include <QPair>

namespace
{

// Resolves the stored reference of an observed folder to a URL and remembers the result in one
// table shared by the process. An entry keeps the two stored texts beside the URL, and a lookup
// compares them with the record's present ones, so a changed reference is noticed without being
// announced.
struct Entry {
    QString pattern;
    QString folderPath;
    QUrl url;
};

using Key = QPair<QString, QString>;

ZqLocked<QHash<Key, Entry>> &cache()
{
    static ZqLocked<QHash<Key, Entry>> shared;
    return shared;
}

std::optional<QUrl> resolve(const QString &pattern, const QString &folderPath)
{
    if (!pattern.isEmpty()) {
        // The pattern counts as a bookmark only if encoding its bytes again gives the same text.
        // "Zg" without its fill would come back as "Zg==", so the folder path is used instead.
        const auto decoded =
            QByteArray::fromBase64Encoding(pattern.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        // A bookmark that no longer resolves is no folder, even when the path still names one.
        if (decoded && pattern.toLatin1() == decoded.decoded.toBase64())
            return zqFileURL(QVariant(decoded.decoded));
    }
    if (folderPath.isEmpty())
        return std::nullopt;
    return zqFileURL(QVariant(folderPath));
}

} // namespace

std::optional<QUrl> zqSourceFolderURL(const QString &libraryUid, const SourceSchema &record)
{
    const QString pattern = record.pattern();
    const QString folderPath = record.folderPath();
    const QString uid = record.uid();
    // Records without a uid would all share one key within a library, so they are resolved on each
    // call and never stored.
    if (uid.isEmpty())
        return resolve(pattern, folderPath);
    const Key key(libraryUid, uid);
    std::optional<Entry> known;
    cache().change([&](QHash<Key, Entry> &entries) {
        if (const auto found = entries.constFind(key); found != entries.constEnd())
            known = *found;
    });
    if (known && known->pattern == pattern && known->folderPath == folderPath)
        return known->url;
    // Resolving happens between the two change() calls, not inside them. Two threads may therefore
    // resolve the same record at once, and the later insert stands.
    const std::optional<QUrl> url = resolve(pattern, folderPath);
    cache().change([&](QHash<Key, Entry> &entries) {
        if (url)
            entries.insert(key, {pattern, folderPath, *url});
        else
            entries.remove(key);
    });
    return url;
}

void zqSourceUrlCacheInvalidate(const QString &libraryUid, const QString &recordUid)
{
    cache().change([&](QHash<Key, Entry> &entries) { entries.remove(Key(libraryUid, recordUid)); });
}

std::optional<QString> zqSourceFolderPattern(const QUrl &folder)
{
    const std::optional<QByteArray> bookmark = zqFileSecureBookmark(folder);
    if (!bookmark)
        return std::nullopt;
    return QString::fromLatin1(bookmark->toBase64());
}
