// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/ZRImportPackage.h"

#include "foundation/ZqLogger.h"
#include "library/DisplayPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace
{

// Reads a share package's manifest and turns its entries into a list of files and web addresses to
// import. read takes the note first, then checks the "files" list as a whole, then goes through it
// entry by entry, sending file names through fileInside and addresses through webAddress. A
// malformed list ends the reading with a status, while a single unusable entry is just left out.
const QString filesFolderName = QStringLiteral("Files");
const QString manifestName = QStringLiteral("Info.json");

std::optional<QString> textMember(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

bool isInside(const QString &path, const QString &folder)
{
    // The added slash keeps a sibling with the same beginning out: "/p/Files2/a" is not inside
    // "/p/Files". The folder does not count as inside itself either.
    return path.startsWith(folder + QLatin1Char('/'));
}

std::optional<QUrl> webAddress(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QUrl url(*text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    return url;
}

} // namespace

std::optional<QUrl> ZRImportPackage::fileInside(const QUrl &package, const QString &filename)
{
    if (!package.isLocalFile() || filename.isEmpty() || QDir::isAbsolutePath(filename))
        return std::nullopt;
    // Comparing whole components refuses "a/../b" but lets a name like "notes..txt" pass. Empty
    // parts vanish, so "a//b" is read as "a/b".
    const QStringList components = filename.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (components.isEmpty() || components.contains(QStringLiteral("..")))
        return std::nullopt;
    // Both folders are resolved through their links first, because the prefix comparisons below
    // only work between paths of the same canonical form. A folder that does not exist resolves to
    // an empty string.
    const QString packageFolder = QFileInfo(package.toLocalFile()).canonicalFilePath();
    const QString filesFolder =
        QFileInfo(package.toLocalFile() + QLatin1Char('/') + filesFolderName).canonicalFilePath();
    // "Files" itself may not be a link that leads elsewhere.
    if (packageFolder.isEmpty() || filesFolder.isEmpty() || !isInside(filesFolder, packageFolder))
        return std::nullopt;
    const QString path = QDir::cleanPath(filesFolder + QLatin1Char('/') + components.join(QLatin1Char('/')));
    // Catches names that clean down to the folder itself: "." yields the path of "Files", which is
    // not inside it.
    if (!isInside(path, filesFolder))
        return std::nullopt;
    // An existing item is followed through its links; a missing one is left to the import to report.
    const QFileInfo info(path);
    // A link whose target is missing does not "exist", hence the second test; its canonical path
    // is empty and it is refused below.
    if (info.exists() || info.isSymLink()) {
        const QString canonical = info.canonicalFilePath();
        if (canonical.isEmpty() || !isInside(canonical, filesFolder))
            return std::nullopt;
        return QUrl::fromLocalFile(canonical);
    }
    return QUrl::fromLocalFile(path);
}

ZRImportPackage::Contents ZRImportPackage::read(const QUrl &package)
{
    Contents contents;
    QJsonObject manifest;
    {
        QFile file(package.toLocalFile() + QLatin1Char('/') + manifestName);
        QJsonParseError error{};
        QJsonDocument document;
        // A manifest of exactly 1048576 bytes is still read. A remote address, an oversized file,
        // a failed open and broken JSON all leave the document null, so they share the one exit
        // below with the status still noManifest.
        if (package.isLocalFile() && file.size() <= maximumManifestBytes && file.open(QIODevice::ReadOnly))
            document = QJsonDocument::fromJson(file.read(maximumManifestBytes), &error);
        if (!document.isObject()) {
            zqLogUserWarn(QStringLiteral("No Info.json found in package ") + displayPath(package));
            return contents;
        }
        manifest = document.object();
    }
    zqLogDebug(QStringLiteral("#import package manifest with %1 members").arg(manifest.size()));

    // Taken before the list is checked, so the note survives even when the status becomes
    // noFilesArray.
    if (const auto note = textMember(manifest, QStringLiteral("note")); note && !note->isEmpty())
        contents.note = note;

    const QJsonValue files = manifest.value(QStringLiteral("files"));
    const QJsonArray list = files.toArray();
    const bool allObjects =
        std::all_of(list.begin(), list.end(), [](const QJsonValue &entry) { return entry.isObject(); });
    // Both tests are needed: a value that is no array converts to an empty list, for which
    // allObjects is true. A real but empty array passes and gives Status::read without entries.
    if (!files.isArray() || !allObjects) {
        contents.status = Status::noFilesArray;
        zqLogUserWarn(QStringLiteral("No 'files' array in package ") + displayPath(package));
        return contents;
    }
    contents.status = Status::read;

    for (const QJsonValue &value : list) {
        const QJsonObject entry = value.toObject();
        const std::optional<QString> source = textMember(entry, QStringLiteral("url"));
        std::optional<QString> title = textMember(entry, QStringLiteral("title"));
        // Only a missing or non-text title falls back to "name"; an empty title is kept.
        if (!title)
            title = textMember(entry, QStringLiteral("name"));
        // A textual "filename" settles the entry: if it is refused, even for being empty, the
        // entry's "url" is not tried instead. With a file, that "url" is kept as its source.
        if (const auto filename = textMember(entry, QStringLiteral("filename"))) {
            if (const auto file = fileInside(package, *filename))
                contents.entries.append({*file, source, title});
            else
                zqLogWarning(QStringLiteral("#import package entry outside its files passed over"));
            continue;
        }
        if (const auto address = webAddress(source))
            contents.entries.append({*address, std::nullopt, title});
    }
    return contents;
}
