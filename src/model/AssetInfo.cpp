// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/AssetInfo.h"

#include "foundation/UrlExtensions.h"
#include "foundation/ZqLocalizedString.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqUid.h"
#include "model/AssetContent.h"

#include <QStringDecoder>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace
{

// Percent-encodes everything but the 66 unreserved characters (A-Z a-z 0-9 - . _ ~), upper-case hex. Text
// that is not valid Unicode is written as empty text.
QString encoded(const QString &text)
{
    if (!QStringView(text).isValidUtf16())
        return {};
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// An optional sign and one or more ASCII digits, within 64 bits.
std::optional<qint64> strictInteger(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    bool negative = false;
    if (text.front() == u'+' || text.front() == u'-') {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    // Accumulated as a negative number so that the minimum value fits.
    qint64 value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c.unicode() - u'0';
        if (value < (std::numeric_limits<qint64>::min() + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        if (value == std::numeric_limits<qint64>::min())
            return std::nullopt;
        value = -value;
    }
    return value;
}

bool isUnreserved(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-'
           || c == u'.' || c == u'_' || c == u'~';
}

int upperHexDigit(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

// True when the piece is what encoded() writes for its bytes: the unreserved characters as themselves,
// every other byte as "%" and two upper-case hex digits.
bool isEncodedAsWritten(QStringView piece)
{
    for (qsizetype i = 0; i < piece.size(); ++i) {
        if (isUnreserved(piece[i].unicode()))
            continue;
        if (piece[i] != u'%' || piece.size() - i < 3)
            return false;
        const int high = upperHexDigit(piece[i + 1]);
        const int low = upperHexDigit(piece[i + 2]);
        if (high < 0 || low < 0 || isUnreserved(static_cast<char16_t>(high * 16 + low)))
            return false;
        i += 2;
    }
    return true;
}

// Percent-decodes one path piece; none when the bytes are not valid UTF-8.
std::optional<QString> decodedPiece(QStringView piece)
{
    if (isEncodedAsWritten(piece)) {
        // Plain ASCII with ASCII bytes encoded (as written for most names and types) is read right here.
        QString text;
        text.reserve(piece.size());
        for (qsizetype i = 0; i < piece.size(); ++i) {
            if (piece[i] != u'%') {
                text.append(piece[i]);
                continue;
            }
            const int byte = upperHexDigit(piece[i + 1]) * 16 + upperHexDigit(piece[i + 2]);
            if (byte >= 0x80)
                break;
            text.append(QChar(byte));
            i += 2;
        }
        if (text.size() == piece.size() - 2 * piece.count(u'%'))
            return text;
    }
    const QByteArray bytes = QByteArray::fromPercentEncoding(piece.toLatin1());
    // A leading U+FEFF is part of the name, not a byte-order mark to drop.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The scheme as written in the text (the URL parser lower-cases it), empty when there is none.
QString writtenScheme(const QString &text, const QUrl &url)
{
    if (url.scheme().isEmpty())
        return {};
    return text.left(url.scheme().size());
}

void warn(const QString &message)
{
    zqLogWarning(message);
}

// A reference's pieces as zqAssetUrl() writes them, split at their separators (never part of an encoded
// text), not yet decoded; none when the text is not laid out that way.
struct WrittenPieces {
    QStringView clientId;
    QStringView index;
    QStringView name;
    QStringView type;
    QStringView size;
    QStringView checksum;
};

std::optional<WrittenPieces> writtenPieces(QStringView text)
{
    static constexpr QStringView prefix = u"asset:///";
    if (!text.startsWith(prefix))
        return std::nullopt;
    QStringView rest = text.mid(prefix.size());
    const auto take = [&rest](QStringView separator) -> std::optional<QStringView> {
        const qsizetype end = rest.indexOf(separator);
        if (end < 0)
            return std::nullopt;
        const QStringView piece = rest.left(end);
        rest = rest.mid(end + separator.size());
        return piece;
    };
    const std::optional<QStringView> clientPiece = take(u"/");
    const std::optional<QStringView> indexPiece = take(u"/");
    const std::optional<QStringView> namePiece = take(u"?t=");
    const std::optional<QStringView> typePiece = take(u"&s=");
    const std::optional<QStringView> sizePiece = take(u"&d=");
    if (!clientPiece || !indexPiece || !namePiece || !typePiece || !sizePiece)
        return std::nullopt;
    return WrittenPieces{*clientPiece, *indexPiece, *namePiece, *typePiece, *sizePiece, rest};
}

// True for the digits QString::number() writes for a number that is not negative: no sign, no leading zero.
bool isPlainNumber(QStringView text)
{
    if (text.isEmpty() || (text.front() == u'0' && text.size() > 1))
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The reference exactly as zqAssetUrl() writes it, read without the URL parser: a library's opening reads
// one or two per document. Anything else (another spelling, a fault) is none here and left to the parser,
// which also says what is wrong; a reference read here is one the parser reads the same.
std::optional<AssetInfo> writtenAssetInfo(const QString &text)
{
    const std::optional<WrittenPieces> pieces = writtenPieces(text);
    if (!pieces)
        return std::nullopt;
    const std::optional<QString> clientId = decodedPiece(pieces->clientId);
    const std::optional<QString> name = decodedPiece(pieces->name);
    const std::optional<QString> type = decodedPiece(pieces->type);
    const std::optional<QString> checksum = decodedPiece(pieces->checksum);
    const std::optional<qint64> index = strictInteger(pieces->index);
    const std::optional<qint64> size = strictInteger(pieces->size);
    if (!clientId || !name || !type || !checksum || !index || !size || *index < 0 || *size < 0
        || !zqIsUID(*clientId) || !zqIsAcceptableAssetName(*name))
        return std::nullopt;
    AssetInfo info;
    info.clientId = *clientId;
    info.index = *index;
    info.name = *name;
    info.type = *type;
    info.size = *size;
    info.checksum = *checksum;
    // Pieces in their written form and numbers in their plain form are written again as they stand; any
    // other reference is written anew to see whether it is the written form.
    const bool asWritten = isEncodedAsWritten(pieces->clientId) && isEncodedAsWritten(pieces->name)
                           && isEncodedAsWritten(pieces->type) && isEncodedAsWritten(pieces->checksum)
                           && isPlainNumber(pieces->index) && isPlainNumber(pieces->size);
    if (!asWritten && info.assetUrl() != text)
        return std::nullopt;
    return info;
}

// True when the written piece decodes to ASCII text without control characters: such a piece decodes, and
// as a name it is acceptable.
bool isPlainAsciiPiece(QStringView piece)
{
    for (qsizetype i = 0; i < piece.size(); ++i) {
        if (piece[i] != u'%')
            continue;
        const int byte = upperHexDigit(piece[i + 1]) * 16 + upperHexDigit(piece[i + 2]);
        if (byte < 0x20 || byte >= 0x7f)
            return false;
        i += 2;
    }
    return true;
}

} // namespace

QString zqAssetUrl(const QString &clientId,
                   qint64 index,
                   const QString &name,
                   const QString &type,
                   qint64 size,
                   const QString &checksum)
{
    return u"asset:///"_s + encoded(clientId) + u'/' + QString::number(index) + u'/' + encoded(name)
           + u"?t="_s + encoded(type) + u"&s="_s + QString::number(size) + u"&d="_s + encoded(checksum);
}

QString AssetInfo::assetUrl() const
{
    return zqAssetUrl(clientId, index, name, type, size, checksum);
}

bool zqIsAcceptableAssetName(const QString &name)
{
    // The file's path comes from the client id and index alone, so the name is never a path: "/", "."
    // and ".." are names like any other. Where it becomes a file name on disk, it is made safe there.
    if (!QStringView(name).isValidUtf16())
        return false;
    for (QChar c : name) {
        if (c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

std::optional<AssetInfo> assetInfoFromAssetUrl(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    if (std::optional<AssetInfo> written = writtenAssetInfo(*text))
        return written;
    const QUrl url(*text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = writtenScheme(*text, url);
    if (scheme != "asset"_L1) {
        warn(u"Expected protocol 'asset', found '"_s + scheme + u'\'');
        return std::nullopt;
    }

    // Split before decoding, so that an encoded "/" stays inside its piece (and is refused there).
    const QString path = url.path(QUrl::FullyEncoded);
    const QStringList pieces = path.split(u'/', Qt::SkipEmptyParts);
    if (pieces.size() < 2) {
        warn(u"only "_s + QString::number(pieces.size()) + u" parts found"_s);
        return std::nullopt;
    }

    AssetInfo info;
    const std::optional<QString> clientId = decodedPiece(pieces[0]);
    if (!clientId || !zqIsUID(*clientId)) {
        warn(u"#assets client id is not a uid"_s);
        return std::nullopt;
    }
    info.clientId = *clientId;

    const std::optional<qint64> index = strictInteger(pieces[1]);
    if (!index) {
        warn(u"index is missing or wrong type"_s);
        return std::nullopt;
    }
    if (*index < 0) {
        warn(u"#assets index is negative"_s);
        return std::nullopt;
    }
    info.index = *index;

    QStringList nameParts;
    for (qsizetype i = 2; i < pieces.size(); ++i) {
        const std::optional<QString> part = decodedPiece(pieces[i]);
        if (!part) {
            warn(u"#assets name is not valid UTF-8"_s);
            return std::nullopt;
        }
        nameParts.append(*part);
    }
    info.name = nameParts.join(u'/');
    if (!zqIsAcceptableAssetName(info.name)) {
        warn(u"#assets name holds a control character"_s);
        return std::nullopt;
    }

    const QMap<QString, QString> query = zqQueryParameters(url);
    const std::optional<qint64> size = strictInteger(query.value(u"s"_s));
    if (!query.contains(u"s"_s) || !size) {
        warn(u"Size is missing!"_s);
        return std::nullopt;
    }
    if (*size < 0) {
        warn(u"#assets size is negative"_s);
        return std::nullopt;
    }
    info.size = *size;

    info.type = query.value(u"t"_s, u"application/octet-stream"_s);

    const auto checksum = query.constFind(u"d"_s);
    if (checksum == query.cend()) {
        warn(u"Checksum is missing!"_s);
        return std::nullopt;
    }
    info.checksum = *checksum;
    return info;
}

std::optional<AssetUrlKey> zqAssetUrlKey(QStringView text, QString &storage)
{
    // The common case, every piece in its written form, plain ASCII and no encoded checksum, is checked
    // right on the text; whatever fails here is left to the full reading, which also says what is wrong.
    const std::optional<WrittenPieces> pieces = writtenPieces(text);
    if (pieces && !pieces->checksum.contains(u'%') && isPlainNumber(pieces->index)
        && isPlainNumber(pieces->size) && zqIsUID(pieces->clientId) && isEncodedAsWritten(pieces->name)
        && isEncodedAsWritten(pieces->type) && isEncodedAsWritten(pieces->checksum)
        && isPlainAsciiPiece(pieces->name) && isPlainAsciiPiece(pieces->type)) {
        if (const std::optional<qint64> size = strictInteger(pieces->size);
            size && strictInteger(pieces->index))
            return AssetUrlKey{*size, pieces->checksum};
    }
    std::optional<AssetInfo> info = assetInfoFromAssetUrl(text.toString());
    if (!info)
        return std::nullopt;
    storage = std::move(info->checksum);
    return AssetUrlKey{info->size, storage};
}

ZqJsonValue AssetInfo::toJson() const
{
    // The file's four fields are written as the content writes them; the reference adds its place.
    ZqJsonValue::Object object = AssetContent{size, type, name, checksum}.toJson().object();
    object.emplace(u"clientId"_s, clientId);
    object.emplace(u"index"_s, index);
    return object;
}

AssetInfo AssetInfo::fromJson(const ZqJsonValue &object)
{
    AssetInfo info;
    info.clientId = zqAssetJsonString(object, u"clientId"_s);
    info.index = zqAssetJsonInteger(object, u"index"_s);
    if (!zqIsUID(info.clientId))
        throw AssetCodingError(AssetCodingError::Case::dataCorrupted, u"clientId"_s);
    if (info.index < 0)
        throw AssetCodingError(AssetCodingError::Case::dataCorrupted, u"index"_s);
    // Size, type, name and checksum, with the content's checks of size and name.
    const AssetContent content = AssetContent::fromJson(object);
    info.size = content.size;
    info.type = content.type;
    info.checksum = content.checksum;
    info.name = content.name;
    return info;
}

AssetCodingError::AssetCodingError(Case errorCase, QString key)
    : UserFacingError(
        zqCaseName(std::array<const char *, 3>{"keyNotFound", "typeMismatch", "dataCorrupted"}, errorCase),
        zqLocalized(u"error.assetCoding.title"_s),
        zqLocalized(u"error.assetCoding.message"_s))
    , m_case(errorCase)
    , m_key(std::move(key))
{
}

QString zqAssetJsonString(const ZqJsonValue &object, const QString &key)
{
    const ZqJsonValue *value = object.find(key);
    if (!value)
        throw AssetCodingError(AssetCodingError::Case::keyNotFound, key);
    if (!value->isString())
        throw AssetCodingError(AssetCodingError::Case::typeMismatch, key);
    return value->toString();
}

qint64 zqAssetJsonInteger(const ZqJsonValue &object, const QString &key)
{
    const ZqJsonValue *value = object.find(key);
    if (!value)
        throw AssetCodingError(AssetCodingError::Case::keyNotFound, key);
    // A whole number written with a fraction or exponent ("12.0") is still an integer; 12.5 is not.
    const std::optional<qint64> number = value->isNumber() ? value->toInt64() : std::nullopt;
    if (!number)
        throw AssetCodingError(AssetCodingError::Case::typeMismatch, key);
    return *number;
}
