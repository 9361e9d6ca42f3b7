// SPDX-License-Identifier: AGPL-3.0-or-later
#include "export/ZqDorvaneData.h"

#include "export/ZRToken.h"
#include "export/ZqKeyedArchive.h"
#include "foundation/Base64Extensions.h"
#include "foundation/ZqLogger.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace
{

// Turns template values into the Base64 text of a keyed archive and back. The archive code knows
// plain kinds only, so each direction hands it a callback: archivedToken takes a token apart into
// title, key and option, and decodedToken builds one from the same three fields. The key constants
// serve both directions, so after a change to one of them that field is no longer found in texts
// already stored.
const QString titleKey = u"title"_s;
const QString keyKey = u"key"_s;
const QString optionKey = u"option"_s;

std::optional<ZqArchivedObject> archivedToken(const QVariant &value)
{
    // Nothing returned here makes the writer refuse the whole value, not just this part of it.
    if (value.metaType() != QMetaType::fromType<ZRTokenPointer>())
        return std::nullopt;
    const ZRTokenPointer token = value.value<ZRTokenPointer>();
    if (!token)
        return std::nullopt;
    const std::optional<QString> &option = token->option();
    return ZqArchivedObject{token->classChain(),
                            {{titleKey, token->title()},
                             {keyKey, token->key()},
                             {optionKey, option ? QVariant(*option) : QVariant()}}};
}

// A field that is there but no text makes the token refused, as the platform's typed decoding would.
std::optional<std::optional<QString>> textField(const QVariantMap &fields, const QString &key)
{
    // The outer optional tells refused from accepted, the inner one absent from present, so a
    // caller can put a default in place of a missing field without also accepting a number there.
    const auto found = fields.constFind(key);
    if (found == fields.constEnd())
        return std::optional<QString>();
    if (found->typeId() != QMetaType::QString)
        return std::nullopt;
    return std::optional<QString>(found->toString());
}

std::optional<QVariant> decodedToken(const QString &className, const QVariantMap &fields)
{
    const auto title = textField(fields, titleKey);
    const auto key = textField(fields, keyKey);
    const auto option = textField(fields, optionKey);
    if (!title || !key || !option)
        return std::nullopt;
    // Templates written before contacts were renamed name the old key.
    QString tokenKey = key->value_or(QString());
    if (tokenKey == "sender.title"_L1)
        tokenKey = u"contact.title"_s;
    // A missing title becomes "Test" and a missing key an empty text, while a missing option stays
    // nothing.
    ZRTokenPointer token = ZRToken::make(className, title->value_or(u"Test"_s), tokenKey, *option);
    if (!token)
        return std::nullopt;
    return QVariant::fromValue(token);
}

const QSet<QString> &allowedTokenClasses()
{
    static const QSet<QString> names(ZRToken::tokenClassNames().cbegin(), ZRToken::tokenClassNames().cend());
    return names;
}

} // namespace

QString zqDorvaneDataSerialize(const QVariant &value)
{
    if (!value.isValid())
        return QString();
    QString error;
    const std::optional<QByteArray> archive = zqKeyedArchive(value, archivedToken, &error);
    if (!archive) {
        zqLogWarning(u"Error serializing dorvane data: "_s + error);
        return QString();
    }
    // The single byte "a" encodes to "YQ==" and is stored as "YQ".
    QByteArray text = archive->toBase64();
    text.replace('\n', QByteArray()).replace('\r', QByteArray()).replace('=', QByteArray());
    return QString::fromLatin1(text);
}

std::optional<QVariant> zqDorvaneDataUnserialize(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    const std::optional<QByteArray> bytes = zqDecodeLenientBase64(*text);
    if (!bytes)
        return std::nullopt;
    ZqUnarchiveResult result = zqKeyedUnarchive(*bytes, allowedTokenClasses(), decodedToken);
    if (!result.value) {
        zqLogWarning(u"Error unserializing dorvane data: "_s + result.error);
        return std::nullopt;
    }
    // A nil root is a readable archive, yet it gives nothing, just as the empty text does that
    // stands for no value.
    if (!result.value->isValid())
        return std::nullopt;
    return std::move(result.value);
}
