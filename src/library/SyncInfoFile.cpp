// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/SyncInfoFile.h"

#include "foundation/ZqFileError.h"
#include "foundation/ZqJSONSerialization.h"
#include "foundation/ZqJsonParser.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "library/ZqLibraryFileIO.h"

#include <QCoreApplication>

namespace
{

// Turns a library's info record into JSON bytes and back, and reads it straight from a folder.
// Reading runs from the strict parser to fromJson(), where small helpers tell an absent member
// from one of the wrong type, so a caller gets a whole record or a SyncInfoFileError. In
// readInfoFile() such an error ends as a log line and an empty result.
const QString infoFileName = QStringLiteral("info.json");

// Only an unset optional is skipped; an empty text is written as "", so the two stay apart in the
// file.
void putText(ZqJsonValue::Object &object, const char *key, const std::optional<QString> &text)
{
    if (text)
        object[QString::fromLatin1(key)] = *text;
}

// Missing and null both give nullptr, which makes {"salt": null} read like {} in all the readers
// below.
const ZqJsonValue *member(const ZqJsonValue &object, const char *key)
{
    const ZqJsonValue *found = object.find(QString::fromLatin1(key));
    return found && !found->isNull() ? found : nullptr;
}

std::optional<QString> optionalText(const ZqJsonValue &object, const char *key)
{
    const ZqJsonValue *found = member(object, key);
    if (!found)
        return std::nullopt;
    // Present but of another type is an error, not an absence: {"kdf": 5} throws instead of
    // leaving kdf unset.
    if (!found->isString())
        throw SyncInfoFileError(QStringLiteral("\"%1\" is not a text").arg(QLatin1String(key)));
    return found->toString();
}

std::optional<qint64> optionalInteger(const ZqJsonValue &object, const char *key)
{
    const ZqJsonValue *found = member(object, key);
    if (!found)
        return std::nullopt;
    const std::optional<qint64> number = found->toInt64();
    // Absence was settled above, so no number here means a member that is present but cannot be
    // read as an integer.
    if (!number)
        throw SyncInfoFileError(QStringLiteral("\"%1\" is not an integer").arg(QLatin1String(key)));
    return number;
}

// Wraps the optional readers, which throw first for a wrong type; what is left to report here is a
// member that is absent or null.
template <typename T> T required(const std::optional<T> &value, const char *key)
{
    if (!value)
        throw SyncInfoFileError(QStringLiteral("\"%1\" is missing").arg(QLatin1String(key)));
    return *value;
}

} // namespace

ZqJsonValue SyncEncryptionInfo::toJson() const
{
    ZqJsonValue::Object object;
    putText(object, "algorithm", algorithm);
    putText(object, "kdf", kdf);
    putText(object, "kdfHash", kdfHash);
    if (kdfIterations)
        object[QStringLiteral("kdfIterations")] = *kdfIterations;
    putText(object, "salt", salt);
    putText(object, "verify", verify);
    return object;
}

SyncEncryptionInfo SyncEncryptionInfo::fromJson(const ZqJsonValue &value)
{
    if (!value.isObject())
        throw SyncInfoFileError(QStringLiteral("\"encryption\" is not an object"));
    SyncEncryptionInfo info;
    info.algorithm = optionalText(value, "algorithm");
    info.kdf = optionalText(value, "kdf");
    info.kdfHash = optionalText(value, "kdfHash");
    info.kdfIterations = optionalInteger(value, "kdfIterations");
    info.salt = optionalText(value, "salt");
    info.verify = optionalText(value, "verify");
    return info;
}

ZqJsonValue SyncInfoFile::toJson() const
{
    ZqJsonValue::Object object;
    object[QStringLiteral("apiVersion")] = apiVersion;
    putText(object, "createClientId", createClientId);
    object[QStringLiteral("createDate")] = createDate;
    putText(object, "createDeviceId", createDeviceId);
    // A block with none of its fields set is still written, as {}, and so reads back as a block
    // and not as none.
    if (encryption)
        object[QStringLiteral("encryption")] = encryption->toJson();
    object[QStringLiteral("workspaceId")] = workspaceId;
    object[QStringLiteral("workspaceType")] = workspaceType;
    return object;
}

SyncInfoFile SyncInfoFile::fromJson(const ZqJsonValue &value)
{
    if (!value.isObject())
        throw SyncInfoFileError(QStringLiteral("the info file is not a JSON object"));
    SyncInfoFile info;
    // The first member at fault ends the reading: with both apiVersion and createDate missing, the
    // error names apiVersion alone.
    info.apiVersion = required(optionalInteger(value, "apiVersion"), "apiVersion");
    info.createClientId = optionalText(value, "createClientId");
    info.createDate = required(optionalInteger(value, "createDate"), "createDate");
    info.createDeviceId = optionalText(value, "createDeviceId");
    // A null block leaves encryption unset, while a block with one bad member fails the whole
    // record.
    if (const ZqJsonValue *block = member(value, "encryption"))
        info.encryption = SyncEncryptionInfo::fromJson(*block);
    info.workspaceId = required(optionalText(value, "workspaceId"), "workspaceId");
    info.workspaceType = required(optionalText(value, "workspaceType"), "workspaceType");
    return info;
}

QByteArray SyncInfoFile::encoded() const
{
    // Only texts and integers: the writer cannot refuse this value.
    return *zqJSONTextUtf8(toJson(), ZqJsonFormat::pretty);
}

SyncInfoFile SyncInfoFile::decode(const QByteArray &bytes)
{
    ZqJsonParser::Error error;
    const std::optional<ZqJsonValue> value = ZqJsonParser::parse(bytes, ZqJsonParser::Syntax::strict, &error);
    if (!value)
        throw SyncInfoFileError(
            QStringLiteral("invalid JSON at byte %1: %2").arg(error.offset).arg(error.message));
    // Well-formed JSON can still fail here: [] parses, then throws as not a JSON object, with the
    // same error type as a syntax error.
    return fromJson(*value);
}

// The bare reason is kept beside the localized message, which embeds it, so that readInfoFile()
// can log it alone.
SyncInfoFileError::SyncInfoFileError(const QString &reason)
    : UserFacingError(QStringLiteral("damaged"),
                      zqLocalized(QStringLiteral("error.syncInfoFile.title")),
                      zqLocalized(QStringLiteral("error.syncInfoFile.damaged")).arg(reason))
    , m_reason(reason)
{
}

std::optional<SyncInfoFile> readInfoFile(const std::optional<QUrl> &url)
{
    if (!url)
        return std::nullopt;
    QUrl fileUrl = *url;
    // "/a/Lib" and "/a/Lib/" both become "/a/Lib/info.json", while "/a/info.json" stays as it is.
    // The name must match exactly, case included.
    if (url->fileName() != infoFileName) {
        QString path = url->path();
        if (!path.endsWith(QLatin1Char('/')))
            path += QLatin1Char('/');
        // path() and setPath() both work on decoded text by default, so a percent sign in a folder
        // name survives.
        fileUrl.setPath(path + infoFileName);
    }
    try {
        // Thrown to join the handler below, so a remote URL is logged and answered like an
        // unreadable file.
        if (!fileUrl.isLocalFile())
            throw ZqFileError(ZqFileError::Case::notAFileUrl,
                              fileUrl.toString(),
                              QStringLiteral("not a local file"));
        return SyncInfoFile::decode(zqReadWholeFile(fileUrl.toLocalFile()));
    } catch (const ZqFileError &error) {
        zqLogInfo(QStringLiteral("Error reading file: ") + fileUrl.toString() + QLatin1Char(' ')
                  + error.description());
    } catch (const SyncInfoFileError &error) {
        zqLogInfo(QStringLiteral("Error reading file: ") + fileUrl.toString() + QLatin1Char(' ')
                  + error.reason());
    }
    return std::nullopt;
}
