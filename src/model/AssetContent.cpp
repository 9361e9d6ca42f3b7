// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/AssetContent.h"

#include "foundation/Base64Extensions.h"
#include "foundation/Nim.h"
#include "foundation/ZqFileDescriptor.h"
#include "foundation/ZqFileError.h"
#include "model/AssetInfo.h"
#include "platform/crypto/ZqSha256.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace
{

// Both factories fill the same four fields: type and name come from the caller or the URL,
// checksum and size from the bytes. Data in memory is hashed at once, a file in chunks of this
// size, so a large file need not fit in memory. The JSON and URL forms carry the fields on, and
// the final check turns a checksum text back into a digest to compare with a fresh hash.
constexpr qsizetype checksumChunkSize = 1024 * 1024;
const QString defaultType = u"application/octet-stream"_s;

// The given name, with "_" for the control characters a reference cannot hold.
QString acceptableName(const QString &name)
{
    if (zqIsAcceptableAssetName(name))
        return name;
    QString plain = name;
    for (QChar &c : plain) {
        if (c.category() == QChar::Other_Control)
            c = u'_';
    }
    // A line break in "a\nb" has become "a_b" by now. Invalid UTF-16, such as a lone surrogate, is
    // not repaired by the loop, so that name ends as empty text.
    return zqIsAcceptableAssetName(plain) ? plain : QString();
}

struct StreamedDigest {
    QByteArray digest;
    qint64 size = 0;
};

// Plain read(2) calls on a descriptor of our own: no memory map, no buffering beyond the chunk.
StreamedDigest streamDigest(const QUrl &fileUrl)
{
    if (!fileUrl.isLocalFile())
        throw ZqFileError(ZqFileError::Case::notAFileUrl, fileUrl.toString(), u"not a file URL"_s);
    const QString path = fileUrl.toLocalFile();
    const ZqFileDescriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    if (!fd.isValid())
        throw ZqFileError::fromErrno(ZqFileError::Case::readFailed, path, errno);
    ZqSha256 hasher;
    StreamedDigest result;
    const int error = zqReadAll(fd.get(), checksumChunkSize, [&](QByteArrayView chunk) {
        hasher.addData(chunk);
        result.size += chunk.size();
    });
    // Thrown before the digest is taken, so a read that fails halfway gives no checksum of a
    // partial file.
    if (error != 0)
        throw ZqFileError::fromErrno(ZqFileError::Case::readFailed, path, error);
    result.digest = hasher.result();
    return result;
}

} // namespace

QString zqAssetChecksumText(const QByteArray &digest)
{
    // 32 bytes are 256 bits; at 6 bits a character, 42 characters hold 252 and a 43rd holds the
    // last 4.
    return QString::fromLatin1(zqBase64UrlText(digest));
}

AssetContent AssetContent::fromData(const QByteArray &data,
                                    const std::optional<QString> &name,
                                    const std::optional<QString> &type)
{
    AssetContent content;
    content.size = data.size();
    // Only an absent type gets the default; empty text from the caller stays empty.
    content.type = type.value_or(defaultType);
    content.name = acceptableName(name.value_or(QString()));
    content.checksum = zqAssetChecksumText(ZqSha256::hash(data));
    return content;
}

AssetContent AssetContent::fromFile(const QUrl &fileUrl)
{
    AssetContent content;
    content.type = Nim::mimeForURL(fileUrl).value_or(defaultType);
    content.name = acceptableName(fileUrl.fileName());
    const StreamedDigest streamed = streamDigest(fileUrl);
    content.checksum = zqAssetChecksumText(streamed.digest);
    content.size = streamed.size;
    return content;
}

QString AssetContent::assetUrl(const QString &clientId, qint64 index) const
{
    return zqAssetUrl(clientId, index, name, type, size, checksum);
}

ZqJsonValue AssetContent::toJson() const
{
    return ZqJsonValue::Object{{u"size"_s, size},
                               {u"type"_s, type},
                               {u"name"_s, name},
                               {u"checksum"_s, checksum}};
}

AssetContent AssetContent::fromJson(const ZqJsonValue &object)
{
    AssetContent content;
    content.size = zqAssetJsonInteger(object, u"size"_s);
    content.type = zqAssetJsonString(object, u"type"_s);
    content.name = zqAssetJsonString(object, u"name"_s);
    content.checksum = zqAssetJsonString(object, u"checksum"_s);
    // Reached once all four fields are present with the right type. Zero is valid, for an empty
    // file; a bad name is refused here, not repaired as in the factories.
    if (content.size < 0)
        throw AssetCodingError(AssetCodingError::Case::dataCorrupted, u"size"_s);
    if (!zqIsAcceptableAssetName(content.name))
        throw AssetCodingError(AssetCodingError::Case::dataCorrupted, u"name"_s);
    return content;
}

bool zqVerifyAssetChecksum(const QByteArray &data, const QString &checksum)
{
    if (checksum.isEmpty())
        return false;
    const std::optional<QByteArray> digest = zqDecodeLenientBase64(checksum);
    // Bytes are compared, not texts, so different spellings of one digest match. Text that does
    // not decode gives false before the data is hashed.
    return digest && *digest == ZqSha256::hash(data);
}
