/*
 * Converts the identity of a library and its nested encryption block to JSON objects and back.
 * Both directions follow one rule: a member that toJson() writes unconditionally is required by
 * fromJson(), and one it may leave out is read as optional, so a change on one side needs the same
 * change on the other. decode() parses the bytes and hands the resulting value to fromJson(),
 * which passes the encryption member on with its extended path. The functions share no state.
 */
#include "sync/SyncInfoFile.h"

#include "sync/SyncRecordCodingPrivate.h"

using namespace SyncRecordCoding;

namespace
{

// Writes nothing for an unset value, but a set empty text does get its key. `key` is read as
// Latin-1, so it must hold no other characters.
void putText(ZqJsonValue::Object &object, const char *key, const std::optional<QString> &value)
{
    if (value)
        object.emplace(QString::fromLatin1(key), textJson(*value));
}

} // namespace

ZqJsonValue SyncEncryptionInfo::toJson() const
{
    ZqJsonValue::Object object;
    putText(object, "algorithm", algorithm);
    putText(object, "kdf", kdf);
    putText(object, "kdfHash", kdfHash);
    // Has its own check because putText() takes only texts.
    if (kdfIterations)
        object.emplace(QStringLiteral("kdfIterations"), int64Json(*kdfIterations));
    putText(object, "salt", salt);
    putText(object, "verify", verify);
    return ZqJsonValue(std::move(object));
}

// Each field is read on its own: a block with a `kdf` but no `salt` still decodes, with `salt`
// unset. Callers must check that the fields they need together are there.
SyncEncryptionInfo SyncEncryptionInfo::fromJson(const ZqJsonValue &json, const QString &path)
{
    const Reader reader(json, path);
    SyncEncryptionInfo info;
    info.algorithm = reader.optionalText(QStringLiteral("algorithm"));
    info.kdf = reader.optionalText(QStringLiteral("kdf"));
    info.kdfHash = reader.optionalText(QStringLiteral("kdfHash"));
    info.kdfIterations = reader.optionalInt64(QStringLiteral("kdfIterations"));
    info.salt = reader.optionalText(QStringLiteral("salt"));
    info.verify = reader.optionalText(QStringLiteral("verify"));
    return info;
}

ZqJsonValue SyncInfoFile::toJson() const
{
    ZqJsonValue::Object object;
    object.emplace(QStringLiteral("apiVersion"), int64Json(apiVersion));
    putText(object, "createClientId", createClientId);
    object.emplace(QStringLiteral("createDate"), int64Json(createDate));
    putText(object, "createDeviceId", createDeviceId);
    // The block's presence carries meaning by itself: one with no field set is written as an empty
    // object, not dropped, and so reads back as present.
    if (encryption)
        object.emplace(QStringLiteral("encryption"), encryption->toJson());
    object.emplace(QStringLiteral("workspaceId"), textJson(workspaceId));
    object.emplace(QStringLiteral("workspaceType"), textJson(workspaceType));
    return ZqJsonValue(std::move(object));
}

SyncInfoFile SyncInfoFile::fromJson(const ZqJsonValue &json, const QString &path)
{
    const Reader reader(json, path);
    SyncInfoFile info;
    info.apiVersion = reader.requiredInt64(QStringLiteral("apiVersion"));
    info.createClientId = reader.optionalText(QStringLiteral("createClientId"));
    info.createDate = reader.requiredInt64(QStringLiteral("createDate"));
    info.createDeviceId = reader.optionalText(QStringLiteral("createDeviceId"));
    if (const ZqJsonValue *encryption = reader.optional(QStringLiteral("encryption")))
        info.encryption =
            SyncEncryptionInfo::fromJson(*encryption, reader.path(QStringLiteral("encryption")));
    info.workspaceId = reader.requiredText(QStringLiteral("workspaceId"));
    info.workspaceType = reader.requiredText(QStringLiteral("workspaceType"));
    return info;
}

SyncInfoFile SyncInfoFile::decode(QByteArrayView utf8)
{
    return fromJson(parseDocument(utf8));
}
