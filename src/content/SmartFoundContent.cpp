#include "content/SmartFoundContent.h"

#include "foundation/ZqJSONSerialization.h"
#include "foundation/ZqJsonParser.h"
#include "foundation/ZqLogger.h"

#include <cmath>
#include <utility>

namespace
{

// Why an encoding or decoding failed, with the path of the value ("items[0].box.w"); printed after
// "Thrown error: ".
struct CodingError {
    QString description;
};

QString member(const QString &path, const char *key)
{
    return path.isEmpty() ? QString::fromLatin1(key) : path + QLatin1Char('.') + QLatin1String(key);
}

QString element(const QString &path, qsizetype index)
{
    return path + QLatin1Char('[') + QString::number(index) + QLatin1Char(']');
}

// Encoding ----------------------------------------------------------------------------------------------

ZqJsonValue encode(double value, const QString &path)
{
    if (!std::isfinite(value))
        throw CodingError{
            QStringLiteral("invalidValue(%1, at %2): a number that is not finite has no JSON form")
                .arg(value)
                .arg(path)};
    return ZqJsonValue(value);
}

ZqJsonValue encode(bool value, const QString &)
{
    return ZqJsonValue(value);
}

ZqJsonValue encode(const QString &value, const QString &)
{
    return ZqJsonValue(value);
}

ZqJsonValue encode(const SmartFoundSize &size, const QString &path);
ZqJsonValue encode(const SmartFoundBox &box, const QString &path);
ZqJsonValue encode(const SmartFoundFont &font, const QString &path);
ZqJsonValue encode(const SmartFoundItem &item, const QString &path);
ZqJsonValue encode(const SmartFoundPage &page, const QString &path);
ZqJsonValue encode(const SmartFoundFeature &feature, const QString &path);

template <typename T> ZqJsonValue encode(const QList<T> &list, const QString &path)
{
    ZqJsonValue::Array array;
    array.reserve(size_t(list.size()));
    for (qsizetype i = 0; i < list.size(); ++i)
        array.push_back(encode(list[i], element(path, i)));
    return ZqJsonValue(std::move(array));
}

template <typename T>
void put(ZqJsonValue::Object &object, const char *key, const std::optional<T> &value, const QString &path)
{
    if (value)
        object.emplace(QString::fromLatin1(key), encode(*value, member(path, key)));
}

ZqJsonValue encode(const SmartFoundSize &size, const QString &path)
{
    ZqJsonValue::Object object;
    put(object, "h", size.h, path);
    put(object, "w", size.w, path);
    return ZqJsonValue(std::move(object));
}

ZqJsonValue encode(const SmartFoundBox &box, const QString &path)
{
    ZqJsonValue::Object object;
    put(object, "x", box.x, path);
    put(object, "y", box.y, path);
    put(object, "w", box.w, path);
    put(object, "h", box.h, path);
    return ZqJsonValue(std::move(object));
}

ZqJsonValue encode(const SmartFoundFont &font, const QString &path)
{
    ZqJsonValue::Object object;
    put(object, "name", font.name, path);
    put(object, "size", font.size, path);
    put(object, "bold", font.bold, path);
    put(object, "caps", font.caps, path);
    put(object, "italic", font.italic, path);
    put(object, "mono", font.mono, path);
    put(object, "serif", font.serif, path);
    put(object, "underline", font.underline, path);
    return ZqJsonValue(std::move(object));
}

ZqJsonValue encode(const SmartFoundItem &item, const QString &path)
{
    ZqJsonValue::Object object;
    put(object, "box", item.box, path);
    put(object, "font", item.font, path);
    put(object, "text", item.text, path);
    put(object, "bl", item.bl, path);
    put(object, "cf", item.cf, path);
    return ZqJsonValue(std::move(object));
}

ZqJsonValue encode(const SmartFoundPage &page, const QString &path)
{
    ZqJsonValue::Object object;
    put(object, "size", page.size, path);
    put(object, "items", page.items, path);
    put(object, "fonts", page.fonts, path);
    put(object, "dpi", page.dpi, path);
    return ZqJsonValue(std::move(object));
}

ZqJsonValue encode(const SmartFoundDocument &document, const QString &path)
{
    ZqJsonValue::Object object;
    put(object, "author", document.author, path);
    put(object, "creator", document.creator, path);
    put(object, "source", document.source, path);
    put(object, "text", document.text, path);
    put(object, "pages", document.pages, path);
    return ZqJsonValue(std::move(object));
}

ZqJsonValue encode(const SmartFoundFeature &feature, const QString &path)
{
    ZqJsonValue::Object object;
    put(object, "box", feature.box, path);
    put(object, "score", feature.score, path);
    put(object, "string", feature.string, path);
    put(object, "type", feature.type, path);
    return ZqJsonValue(std::move(object));
}

ZqJsonValue encode(const SmartFoundExtraction &extraction, const QString &path)
{
    ZqJsonValue::Object object;
    put(object, "features", extraction.features, path);
    put(object, "text", extraction.text, path);
    return ZqJsonValue(std::move(object));
}

// Decoding ----------------------------------------------------------------------------------------------

[[noreturn]] void mismatch(const char *expected, const ZqJsonValue &value, const QString &path)
{
    throw CodingError{QStringLiteral("typeMismatch(%1, at %2): found %3")
                          .arg(QLatin1String(expected),
                               path.isEmpty() ? QStringLiteral("the top") : path,
                               value.description().left(40))};
}

void decode(const ZqJsonValue &value, double &out, const QString &path)
{
    if (!value.isNumber())
        mismatch("number", value, path);
    out = *value.toDouble();
    if (!std::isfinite(out))
        throw CodingError{QStringLiteral("dataCorrupted(at %1): the number %2 does not fit a double")
                              .arg(path, value.numberText().left(40))};
}

void decode(const ZqJsonValue &value, bool &out, const QString &path)
{
    if (!value.isBool())
        mismatch("flag", value, path);
    out = *value.toBool();
}

void decode(const ZqJsonValue &value, QString &out, const QString &path)
{
    if (!value.isString())
        mismatch("text", value, path);
    out = value.toString();
}

void decode(const ZqJsonValue &value, SmartFoundSize &out, const QString &path);
void decode(const ZqJsonValue &value, SmartFoundBox &out, const QString &path);
void decode(const ZqJsonValue &value, SmartFoundFont &out, const QString &path);
void decode(const ZqJsonValue &value, SmartFoundItem &out, const QString &path);
void decode(const ZqJsonValue &value, SmartFoundPage &out, const QString &path);
void decode(const ZqJsonValue &value, SmartFoundFeature &out, const QString &path);

template <typename T> void decode(const ZqJsonValue &value, QList<T> &out, const QString &path)
{
    if (!value.isArray())
        mismatch("list", value, path);
    const ZqJsonValue::Array &array = value.array();
    out.clear();
    out.reserve(qsizetype(array.size()));
    for (size_t i = 0; i < array.size(); ++i) {
        T element_;
        decode(array[i], element_, element(path, qsizetype(i)));
        out.append(std::move(element_));
    }
}

// A missing key and null both leave the field absent; unknown keys are ignored.
template <typename T>
void take(const ZqJsonValue &object, const char *key, std::optional<T> &field, const QString &path)
{
    const ZqJsonValue *value = object.find(QString::fromLatin1(key));
    if (!value || value->isNull() || value->isNil())
        return;
    T decoded{};
    decode(*value, decoded, member(path, key));
    field = std::move(decoded);
}

void requireObject(const ZqJsonValue &value, const QString &path)
{
    if (!value.isObject())
        mismatch("object", value, path);
}

void decode(const ZqJsonValue &value, SmartFoundSize &out, const QString &path)
{
    requireObject(value, path);
    take(value, "h", out.h, path);
    take(value, "w", out.w, path);
}

void decode(const ZqJsonValue &value, SmartFoundBox &out, const QString &path)
{
    requireObject(value, path);
    take(value, "x", out.x, path);
    take(value, "y", out.y, path);
    take(value, "w", out.w, path);
    take(value, "h", out.h, path);
}

void decode(const ZqJsonValue &value, SmartFoundFont &out, const QString &path)
{
    requireObject(value, path);
    take(value, "name", out.name, path);
    take(value, "size", out.size, path);
    take(value, "bold", out.bold, path);
    take(value, "caps", out.caps, path);
    take(value, "italic", out.italic, path);
    take(value, "mono", out.mono, path);
    take(value, "serif", out.serif, path);
    take(value, "underline", out.underline, path);
}

void decode(const ZqJsonValue &value, SmartFoundItem &out, const QString &path)
{
    requireObject(value, path);
    take(value, "box", out.box, path);
    take(value, "font", out.font, path);
    take(value, "text", out.text, path);
    take(value, "bl", out.bl, path);
    take(value, "cf", out.cf, path);
}

void decode(const ZqJsonValue &value, SmartFoundPage &out, const QString &path)
{
    requireObject(value, path);
    take(value, "size", out.size, path);
    take(value, "items", out.items, path);
    take(value, "fonts", out.fonts, path);
    take(value, "dpi", out.dpi, path);
}

void decode(const ZqJsonValue &value, SmartFoundDocument &out, const QString &path)
{
    requireObject(value, path);
    take(value, "author", out.author, path);
    take(value, "creator", out.creator, path);
    take(value, "source", out.source, path);
    take(value, "text", out.text, path);
    take(value, "pages", out.pages, path);
}

void decode(const ZqJsonValue &value, SmartFoundFeature &out, const QString &path)
{
    requireObject(value, path);
    take(value, "box", out.box, path);
    take(value, "score", out.score, path);
    take(value, "string", out.string, path);
    take(value, "type", out.type, path);
}

void decode(const ZqJsonValue &value, SmartFoundExtraction &out, const QString &path)
{
    requireObject(value, path);
    take(value, "features", out.features, path);
    take(value, "text", out.text, path);
}

// Whole records -----------------------------------------------------------------------------------------

template <typename Record> std::optional<Record> fromData(QByteArrayView jsonData)
{
    try {
        ZqJsonParser::Error parseError;
        const std::optional<ZqJsonValue> value =
            ZqJsonParser::parse(jsonData, ZqJsonParser::Syntax::strict, &parseError);
        if (!value)
            throw CodingError{QStringLiteral("dataCorrupted: the data is not valid JSON (%1 at byte %2)")
                                  .arg(parseError.message)
                                  .arg(parseError.offset)};
        Record record;
        decode(*value, record, QString());
        return record;
    } catch (const CodingError &error) {
        zqLogWarning(QStringLiteral("Thrown error: ") + error.description);
        return std::nullopt;
    }
}

template <typename Record> std::optional<QByteArray> toData(const Record &record, bool pretty)
{
    try {
        const ZqJsonValue value = encode(record, QString());
        std::optional<QByteArray> text =
            zqJSONTextUtf8(value, pretty ? ZqJsonFormat::pretty : ZqJsonFormat::compact);
        if (!text)
            throw CodingError{QStringLiteral("invalidValue: the record has no JSON form")};
        // The compact form is what a general encoder writes by default, and that escapes every slash.
        if (!pretty)
            text->replace("/", "\\/");
        return text;
    } catch (const CodingError &error) {
        zqLogWarning(QStringLiteral("Thrown error: ") + error.description);
        return std::nullopt;
    }
}

template <typename Record> QString toText(const Record &record, bool pretty)
{
    const std::optional<QByteArray> data = toData(record, pretty);
    if (!data)
        return QStringLiteral("{}");
    if (!QUtf8StringView(*data).isValidUtf8())
        return QStringLiteral("{}");
    return QString::fromUtf8(*data);
}

} // namespace

std::optional<QSizeF> SmartFoundSize::size() const
{
    if (!w || !h)
        return std::nullopt;
    return QSizeF(*w, *h);
}

std::optional<QRectF> SmartFoundBox::rect() const
{
    if (!x || !y || !w || !h)
        return std::nullopt;
    return QRectF(*x, *y, *w, *h);
}

SmartFoundItem SmartFoundItem::make(const QString &text, const QRectF &box)
{
    SmartFoundItem item;
    item.text = text;
    item.box = SmartFoundBox::fromRect(box);
    return item;
}

std::optional<SmartFoundPage> SmartFoundPage::from(QByteArrayView jsonData)
{
    return fromData<SmartFoundPage>(jsonData);
}

std::optional<QByteArray> SmartFoundPage::toData(bool pretty) const
{
    return ::toData(*this, pretty);
}

QString SmartFoundPage::toString(bool pretty) const
{
    return toText(*this, pretty);
}

std::optional<SmartFoundDocument> SmartFoundDocument::from(QByteArrayView jsonData)
{
    return fromData<SmartFoundDocument>(jsonData);
}

std::optional<QByteArray> SmartFoundDocument::toData(bool pretty) const
{
    return ::toData(*this, pretty);
}

QString SmartFoundDocument::toString(bool pretty) const
{
    return toText(*this, pretty);
}

std::optional<SmartFoundExtraction> SmartFoundExtraction::from(QByteArrayView jsonData)
{
    return fromData<SmartFoundExtraction>(jsonData);
}

std::optional<QByteArray> SmartFoundExtraction::toData(bool pretty) const
{
    return ::toData(*this, pretty);
}

QString SmartFoundExtraction::toString(bool pretty) const
{
    return toText(*this, pretty);
}
