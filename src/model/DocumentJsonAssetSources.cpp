// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/DocumentJsonAssetSources.h"

#include "foundation/ZqLogger.h"
#include "platform/net/ZRRemoteReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace
{

// Gives the bytes of an asset that a record names, from a local file or a web address, once the
// policy fields of the same object permit it. A file path is resolved to its canonical form first,
// and the folder test, the size test and the read then use that resolved path. Each refusal logs a
// warning and gives nullopt, so a caller can go on to another source.
bool isBelow(const QString &canonicalPath, const QString &folder)
{
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    // A folder that does not exist has an empty canonical path, which QDir would take for the
    // current directory.
    if (canonicalFolder.isEmpty())
        return false;
    // The added slash keeps siblings out: for the folder /tmp/a, /tmp/a/x.pdf passes and
    // /tmp/ab/x.pdf does not.
    return canonicalPath.startsWith(QDir(canonicalFolder).absolutePath() + u'/');
}

} // namespace

std::optional<QByteArray> DocumentJsonAssetSources::readFile(const QString &path) const
{
    if (files == Files::none) {
        zqLogWarning(u"#import a record from outside may not name a file"_s);
        return std::nullopt;
    }
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty() || !QFileInfo(canonical).isFile()) {
        zqLogWarning(u"#import no readable file for an asset of a record"_s);
        return std::nullopt;
    }
    if (files == Files::inFolders && std::none_of(folders.begin(), folders.end(), [&](const QString &folder) {
            return isBelow(canonical, folder);
        })) {
        zqLogWarning(u"#import refused an asset file outside the temporary copies: "_s + path);
        return std::nullopt;
    }
    QFile file(canonical);
    // A file of exactly sizeCap bytes still passes.
    if (file.size() > sizeCap) {
        zqLogWarning(u"#import an asset file of a record is too large: "_s + path);
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        zqLogWarning(u"#import cannot read an asset file of a record: "_s + file.errorString());
        return std::nullopt;
    }
    return file.readAll();
}

std::optional<QByteArray> DocumentJsonAssetSources::readWeb(const QString &address) const
{
    const QUrl url(address, QUrl::StrictMode);
    if (!web || !url.isValid() || !ZRRemoteReader::isReadableScheme(url)) {
        zqLogWarning(u"#import refused the asset address of a record"_s);
        return std::nullopt;
    }
    ZRRemoteReader reader;
    reader.sizeCap = sizeCap;
    const ZRRemoteReader::Result result = reader.read(url);
    if (result.outcome != ZRRemoteReader::Outcome::read) {
        zqLogWarning(u"#import cannot load the asset address of a record: "_s + result.description);
        return std::nullopt;
    }
    return result.bytes;
}
