// SPDX-License-Identifier: AGPL-3.0-or-later
#include "content/SmartFoundContent.h"

#include "foundation/ZqJSONSerialization.h"
#include "foundation/ZqJsonParser.h"
#include "foundation/ZqLogger.h"

#include <cmath>
#include <concepts>
#include <type_traits>
#include <utility>

namespace
{

// Why an encoding or decoding failed, with the path of the value ("items[0].box.w"); printed after
// "Thrown error: ".
struct CodingError {
    QString description;
};

// At the top the key stands alone, without a leading dot: "items" under an empty path stays
// "items", and "box" under "items[0]" gives "items[0].box".
QString member(const QString &path, const char *key)
{
    return path.isEmpty() ? QString::fromLatin1(key) : path + QLatin1Char('.') + QLatin1String(key);
}

QString element(const QString &path, qsizetype index)
{
    return path + QLatin1Char('[') + QString::number(index) + QLatin1Char(']');
}

// The records' fields with their JSON keys, in the order encoding and decoding visit them; one list serves
// both directions. Record is the record type, const or not.
template <typename Record, typename Plain>
concept RecordOf = std::same_as<std::remove_const_t<Record>, Plain>;

// Record is deduced as const when encoding and as plain when decoding, so the same list hands out
// read-only or writable fields. RecordOf demands the exact type, which keeps the overloads from
// competing. The key strings are the JSON contract: changing one changes what is written and what
// is understood.
template <RecordOf<SmartFoundSize> Record, typename Visit> void forEachField(Record &size, Visit &&visit)
{
    visit("h", size.h);
    visit("w", size.w);
}

template <RecordOf<SmartFoundBox> Record, typename Visit> void forEachField(Record &box, Visit &&visit)
{
    visit("x", box.x);
    visit("y", box.y);
    visit("w", box.w);
    visit("h", box.h);
}

template <RecordOf<SmartFoundFont> Record, typename Visit> void forEachField(Record &font, Visit &&visit)
{
    visit("name", font.name);
    visit("size", font.size);
    visit("bold", font.bold);
    visit("caps", font.caps);
    visit("italic", font.italic);
    visit("mono", font.mono);
    visit("serif", font.serif);
    visit("underline", font.underline);
}

template <RecordOf<SmartFoundItem> Record, typename Visit> void forEachField(Record &item, Visit &&visit)
{
    visit("box", item.box);
    visit("font", item.font);
    visit("text", item.text);
    visit("bl", item.bl);
    visit("cf", item.cf);
}

// A field added to the struct has to be listed here too; otherwise it is silently left out of the
// JSON and ignored when read, with no compile error.
template <RecordOf<SmartFoundPage> Record, typename Visit> void forEachField(Record &page, Visit &&visit)
{
    visit("size", page.size);
    visit("items", page.items);
    visit("fonts", page.fonts);
    visit("dpi", page.dpi);
    visit("readings", page.readings);
    visit("dateReadings", page.dateReadings);
}

template <RecordOf<SmartFoundDocument> Record, typename Visit>
void forEachField(Record &document, Visit &&visit)
{
    visit("author", document.author);
    visit("creator", document.creator);
    visit("source", document.source);
    visit("text", document.text);
    visit("pages", document.pages);
}

template <RecordOf<SmartFoundFeature> Record, typename Visit>
void forEachField(Record &feature, Visit &&visit)
{
    visit("box", feature.box);
    visit("score", feature.score);
    visit("string", feature.string);
    visit("type", feature.type);
}

template <RecordOf<SmartFoundExtraction> Record, typename Visit>
void forEachField(Record &extraction, Visit &&visit)
{
    visit("features", extraction.features);
    visit("text", extraction.text);
}

// True for types that have a forEachField overload; it keeps the record templates away from
// numbers, texts and lists. The overloads have to be declared above this point, because lookup by
// argument type does not reach into the unnamed namespace.
template <typename Record>
concept FoundRecord = requires(const Record &record)
{
    forEachField(record, [](const char *, const auto &) {});
};

// Encoding ----------------------------------------------------------------------------------------------

ZqJsonValue encode(double value, const QString &path)
{
    // The throw unwinds through all nested encode calls up to toData, so one NaN or infinity gives
    // up the whole record instead of dropping the one field.
    if (!std::isfinite(value))
        throw CodingError{
            QStringLiteral("invalidValue(%1, at %2): a number that is not finite has no JSON form")
                .arg(value)
                .arg(path)};
    return ZqJsonValue(value);
}

// The path is unused, but the parameter stays so that put and the list overload can call encode
// alike for every type.
ZqJsonValue encode(bool value, const QString &)
{
    return ZqJsonValue(value);
}

ZqJsonValue encode(const QString &value, const QString &)
{
    return ZqJsonValue(value);
}

// Declared ahead because lists hold records and records hold lists: the templates between here and
// the definition must already see this overload.
template <FoundRecord Record> ZqJsonValue encode(const Record &record, const QString &path);

// Order is kept, and an empty list becomes an empty array, which differs from an absent list,
// whose key is not written at all.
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
    // The test is for presence, not for content: 0, false and an empty text are still written.
    if (value)
        object.emplace(QString::fromLatin1(key), encode(*value, member(path, key)));
}

// Recurses through put for nested records, extending the path at each level; a record with no
// field set becomes an empty object.
template <FoundRecord Record> ZqJsonValue encode(const Record &record, const QString &path)
{
    ZqJsonValue::Object object;
    forEachField(record, [&](const char *key, const auto &field) { put(object, key, field, path); });
    return ZqJsonValue(std::move(object));
}

// Decoding ----------------------------------------------------------------------------------------------

[[noreturn]] void mismatch(const char *expected, const ZqJsonValue &value, const QString &path)
{
    // The three texts are filled in by a single arg call, so a "%1" inside the found value is not
    // taken for a placeholder. The cut to 40 characters keeps a large object or list from flooding
    // the log.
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
    // Valid JSON can name numbers beyond a double, such as 1e999 (the range ends near 1.8e308).
    // The message quotes the number's own text, since an infinity no longer tells what stood
    // there.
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

template <FoundRecord Record> void decode(const ZqJsonValue &value, Record &out, const QString &path);

// Null is not skipped inside a list: "items": null leaves the field absent, but "items": [null]
// fails as a mismatch at items[0].
template <typename T> void decode(const ZqJsonValue &value, QList<T> &out, const QString &path)
{
    if (!value.isArray())
        mismatch("list", value, path);
    const ZqJsonValue::Array &array = value.array();
    out.clear();
    out.reserve(qsizetype(array.size()));
    for (size_t i = 0; i < array.size(); ++i) {
        // A fresh element each round, so fields missing from one entry cannot keep the previous
        // entry's values. The trailing underscore keeps the function element(), called on the next
        // line, from being hidden.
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
    // Decoded into a local first, so the field is assigned only once the whole value has been
    // accepted.
    T decoded{};
    decode(*value, decoded, member(path, key));
    field = std::move(decoded);
}

void requireObject(const ZqJsonValue &value, const QString &path)
{
    if (!value.isObject())
        mismatch("object", value, path);
}

template <FoundRecord Record> void decode(const ZqJsonValue &value, Record &out, const QString &path)
{
    // Checked before any key is looked up. An empty object passes and leaves all fields absent;
    // when several fields are wrong, the first in forEachField's order is the one reported.
    requireObject(value, path);
    forEachField(out, [&](const char *key, auto &field) { take(value, key, field, path); });
}

// Whole records -----------------------------------------------------------------------------------------

template <typename Record> std::optional<Record> fromData(QByteArrayView jsonData)
{
    // CodingError is private to this file, so it must end here; callers see only nullopt. Other
    // exceptions pass through.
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

// In JSON a slash can occur only inside a string, so the escaping can be done over the finished
// bytes: "a/b" becomes "a\/b" and parses back to a/b.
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
    // fromUtf8 would quietly put replacement characters in place of broken sequences; the check
    // gives "{}" instead of altered text.
    if (!QUtf8StringView(*data).isValidUtf8())
        return QStringLiteral("{}");
    return QString::fromUtf8(*data);
}

} // namespace

std::optional<QSizeF> SmartFoundSize::size() const
{
    // Tests whether the fields are there, not their values: a stored 0 by 0 gives a size of zero,
    // not nullopt.
    if (!w || !h)
        return std::nullopt;
    // The record holds the height first, QSizeF takes the width first.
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

template <typename Record> std::optional<Record> SmartFoundCodable<Record>::from(QByteArrayView jsonData)
{
    return fromData<Record>(jsonData);
}

template <typename Record> std::optional<QByteArray> SmartFoundCodable<Record>::toData(bool pretty) const
{
    // The leading :: is needed, as the member toData would otherwise hide the free function. The
    // cast holds because each record derives from SmartFoundCodable of itself.
    return ::toData(static_cast<const Record &>(*this), pretty);
}

template <typename Record> QString SmartFoundCodable<Record>::toString(bool pretty) const
{
    return toText(static_cast<const Record &>(*this), pretty);
}

// The header only declares these members, so without the instantiations other source files would
// not link. A further record type with this base needs its own line here; records that only occur
// nested do not.
template struct SmartFoundCodable<SmartFoundPage>;
template struct SmartFoundCodable<SmartFoundDocument>;
template struct SmartFoundCodable<SmartFoundExtraction>;
