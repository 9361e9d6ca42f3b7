// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqJsonValue.h"

#include "foundation/Base64Extensions.h"
#include "foundation/ZqJSONEncodable.h"
#include "foundation/ZqJSONString.h"

#include <QUrl>

#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

namespace
{

// Strict JSON number grammar: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
bool isStrictNumber(QStringView text)
{
    // The index only moves past text that fits the grammar, and the digit lambda checks the bound
    // itself, so an empty text fails the first digit test instead of being read past its end.
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto digit = [&](qsizetype at) { return at < n && text[at] >= u'0' && text[at] <= u'9'; };
    if (i < n && text[i] == u'-')
        ++i;
    if (!digit(i))
        return false;
    // A leading zero must be the whole integer part: "01" stops at i = 1 and then fails the final
    // i == n test.
    if (text[i] == u'0')
        ++i;
    else
        while (digit(i))
            ++i;
    if (i < n && text[i] == u'.') {
        ++i;
        if (!digit(i))
            return false;
        while (digit(i))
            ++i;
    }
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        if (!digit(i))
            return false;
        while (digit(i))
            ++i;
    }
    // Leftover text means it was not a number: "1.5x" stops at 3 of 4 characters.
    return i == n;
}

// The exact integer value of strict number text, when it has one inside the 64-bit signed range. Works on
// the digits, so "9007199254740993.0" is not rounded the way a detour through double would round it.
std::optional<qint64> exactInt64(const QByteArray &text)
{
    // The scan checks no syntax of its own. It relies on strict number text, which
    // fromNumberText() ensures and fromCheckedNumberText() demands of its caller.
    const char *p = text.constData();
    const char *end = p + text.size();
    const bool negative = p < end && *p == '-';
    if (negative)
        ++p;
    const char *intBegin = p;
    while (p < end && *p >= '0' && *p <= '9')
        ++p;
    const char *intEnd = p;
    const char *fracBegin = p;
    const char *fracEnd = p;
    if (p < end && *p == '.') {
        fracBegin = ++p;
        while (p < end && *p >= '0' && *p <= '9')
            ++p;
        fracEnd = p;
    }
    long long exponent = 0;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool expNegative = false;
        if (p < end && (*p == '+' || *p == '-'))
            expNegative = *p++ == '-';
        while (p < end && *p >= '0' && *p <= '9') {
            // The guard keeps the exponent below 1000000 however many digits follow, so it cannot
            // overflow; the remaining digits are still stepped over.
            if (exponent < 100000)
                exponent = exponent * 10 + (*p - '0');
            ++p;
        }
        if (expNegative)
            exponent = -exponent;
    }
    // The digits as one sequence with the decimal point after position pointAt.
    std::string digits(intBegin, intEnd);
    digits.append(fracBegin, fracEnd);
    // For "12.50e1" the digits are "1250" and pointAt is 2 + 1 = 3, which reads as 125 with the
    // fraction 0.
    long long pointAt = static_cast<long long>(intEnd - intBegin) + exponent;
    // Leading zeros carry no value.
    size_t first = 0;
    // Each dropped zero moves the point one place left: "0.05" starts as "005" with pointAt 1 and
    // ends as "5" with pointAt -1.
    while (first < digits.size() && digits[first] == '0') {
        ++first;
        --pointAt;
    }
    digits.erase(0, first);
    // Nothing but zeros is zero whatever the exponent. This has to come before the range tests,
    // which would turn "0e-5" away as a value below one.
    if (digits.empty())
        return 0;
    if (pointAt < 0)
        return std::nullopt; // a non-zero value below one
    // With pointAt 0 the first digit is already non-zero, so "0.5" leaves here and the digits are
    // never cut to an empty text. With pointAt past the end, as in "1e2", the loop does not run.
    for (size_t i = static_cast<size_t>(pointAt); i < digits.size(); ++i)
        if (digits[i] != '0')
            return std::nullopt; // a fraction
    // This must precede the resize, which would otherwise write out close to a million zeros for
    // "1e999999". Nineteen digits always fit the unsigned 64-bit magnitude, so the parse below
    // cannot overflow.
    if (pointAt > 19)
        return std::nullopt;
    // Cuts off the zeros of the fraction or fills up to the point: "3.0" goes from "30" to "3",
    // "1e2" from "1" to "100".
    digits.resize(static_cast<size_t>(pointAt), '0');
    unsigned long long magnitude = 0;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    if (ec != std::errc() || ptr != digits.data() + digits.size())
        return std::nullopt;
    constexpr auto maxPositive = static_cast<unsigned long long>(std::numeric_limits<qint64>::max());
    if (!negative)
        return magnitude <= maxPositive ? std::optional<qint64>(static_cast<qint64>(magnitude))
                                        : std::nullopt;
    if (magnitude <= maxPositive)
        return -static_cast<qint64>(magnitude);
    // The lowest qint64 has no positive counterpart, so it cannot be reached by the negation above
    // and is returned directly.
    if (magnitude == maxPositive + 1)
        return std::numeric_limits<qint64>::min();
    return std::nullopt;
}

QByteArray shortestDouble(double value)
{
    // JSON has no number text for infinity or NaN.
    if (!std::isfinite(value))
        return QByteArrayLiteral("null");
    char buffer[32];
    // to_chars ignores the locale and gives the fewest digits that read back as the same double:
    // 0.1 gives "0.1", 1.0 gives "1". The longest results, such as "-1.7976931348623157e+308",
    // take 24 of the 32 bytes. No terminator is written, so the length comes from ptr.
    const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    Q_ASSERT(ec == std::errc());
    return QByteArray(buffer, ptr - buffer);
}

// array() returns a reference, so its fallback for other kinds has to outlive the call.
const ZqJsonValue::Array &emptyArray()
{
    static const ZqJsonValue::Array empty;
    return empty;
}

const ZqJsonValue::Object &emptyObject()
{
    static const ZqJsonValue::Object empty;
    return empty;
}

} // namespace

ZqJsonValue::ZqJsonValue(const ZqJsonValue &other) = default;

// The source keeps its kind after a move, but a moved-from array or object holds an empty pointer.
// Assign it a new value before reading or changing it.
ZqJsonValue::ZqJsonValue(ZqJsonValue &&other) noexcept = default;

ZqJsonValue &ZqJsonValue::operator=(const ZqJsonValue &other) = default;

ZqJsonValue &ZqJsonValue::operator=(ZqJsonValue &&other) noexcept = default;

ZqJsonValue::~ZqJsonValue() = default;

ZqJsonValue::ZqJsonValue(bool value)
    : m_data(value)
{
}

ZqJsonValue::ZqJsonValue(int value)
    : m_data(qint64(value))
{
}

ZqJsonValue::ZqJsonValue(long value)
    : m_data(qint64(value))
{
}

ZqJsonValue::ZqJsonValue(long long value)
    : m_data(qint64(value))
{
}

ZqJsonValue::ZqJsonValue(unsigned int value)
    : m_data(qint64(value))
{
}

// The width of long depends on the platform (32 bits on Windows, 64 on 64-bit Linux), so the range
// check is left to the widest constructor.
ZqJsonValue::ZqJsonValue(unsigned long value)
    : ZqJsonValue(static_cast<unsigned long long>(value))
{
}

ZqJsonValue::ZqJsonValue(unsigned long long value)
{
    // 9223372036854775807 is still an integer; 9223372036854775808 becomes number text, for which
    // toInt64() gives nullopt while numberText() still gives every digit.
    if (value <= static_cast<unsigned long long>(std::numeric_limits<qint64>::max()))
        m_data = qint64(value);
    else
        m_data = NumberText{QByteArray::number(value)};
}

ZqJsonValue::ZqJsonValue(double value)
    : m_data(value)
{
}

// A null pointer gives an empty string, not nil or null.
ZqJsonValue::ZqJsonValue(const char *utf8)
    : m_data(QString::fromUtf8(utf8))
{
}

ZqJsonValue::ZqJsonValue(const QString &value)
    : m_data(value)
{
}

ZqJsonValue::ZqJsonValue(QString &&value)
    : m_data(std::move(value))
{
}

ZqJsonValue::ZqJsonValue(Array value)
    : m_data(std::make_shared<Array>(std::move(value)))
{
}

ZqJsonValue::ZqJsonValue(Object value)
    : m_data(std::make_shared<Object>(std::move(value)))
{
}

ZqJsonValue::ZqJsonValue(const ZqJSONEncodable &encodable)
    : ZqJsonValue(encodable.jsonObjectForm())
{
}

ZqJsonValue ZqJsonValue::null()
{
    ZqJsonValue value;
    value.m_data = Null{};
    return value;
}

ZqJsonValue ZqJsonValue::fromBinary(QByteArray bytes)
{
    ZqJsonValue value;
    value.m_data = Binary{std::move(bytes)};
    return value;
}

ZqJsonValue ZqJsonValue::fromUrl(const QUrl &url)
{
    return ZqJsonValue(url.toString(QUrl::FullyEncoded));
}

std::optional<ZqJsonValue> ZqJsonValue::fromNumberText(QStringView text)
{
    if (!isStrictNumber(text))
        return std::nullopt;
    // The grammar admits ASCII characters only, so the conversion to Latin-1 loses nothing.
    return fromCheckedNumberText(text.toLatin1());
}

ZqJsonValue ZqJsonValue::fromCheckedNumberText(QByteArray text)
{
    ZqJsonValue value;
    value.m_data = NumberText{std::move(text)};
    return value;
}

std::optional<bool> ZqJsonValue::toBool() const
{
    if (const bool *b = std::get_if<bool>(&m_data))
        return *b;
    return std::nullopt;
}

std::optional<qint64> ZqJsonValue::toInt64() const
{
    // kind() is the index of the variant, so the std::get calls here match their cases only while
    // Kind and Data list their entries in the same order.
    switch (kind()) {
    case Kind::integer:
        return std::get<qint64>(m_data);
    case Kind::real: {
        const double d = std::get<double>(m_data);
        // 2^63 itself is out of range; every double below it in magnitude converts exactly.
        if (std::isfinite(d) && d == std::trunc(d) && d >= -0x1p63 && d < 0x1p63)
            return static_cast<qint64>(d);
        return std::nullopt;
    }
    case Kind::number:
        return exactInt64(std::get<NumberText>(m_data).text);
    default:
        return std::nullopt;
    }
}

std::optional<double> ZqJsonValue::toDouble() const
{
    switch (kind()) {
    case Kind::integer:
        return static_cast<double>(std::get<qint64>(m_data));
    case Kind::real:
        return std::get<double>(m_data);
    case Kind::number: {
        const QByteArray &text = std::get<NumberText>(m_data).text;
        double d = 0;
        // from_chars reads a point as the decimal mark in every locale.
        const auto [ptr, ec] = std::from_chars(text.constData(), text.constData() + text.size(), d);
        if (ec == std::errc::result_out_of_range) {
            // from_chars leaves d alone here: give the direction of the overflow, or zero for underflow.
            const bool negative = text.startsWith('-');
            // Strict number text has at most one exponent letter and indexOf gives -1 for the
            // other, so the larger result is its position.
            const qsizetype e = std::max(text.indexOf('e'), text.indexOf('E'));
            // The grammar puts a sign or digit after the letter, so e + 1 is in range. "1e400"
            // gives infinity, "-1e-400" gives -0.0.
            const bool tiny = e >= 0 && text.at(e + 1) == '-';
            if (tiny)
                return negative ? -0.0 : 0.0;
            return negative ? -std::numeric_limits<double>::infinity()
                            : std::numeric_limits<double>::infinity();
        }
        return d;
    }
    default:
        return std::nullopt;
    }
}

QString ZqJsonValue::numberText() const
{
    return QString::fromLatin1(numberTextUtf8());
}

QByteArray ZqJsonValue::numberTextUtf8() const
{
    switch (kind()) {
    case Kind::integer:
        return QByteArray::number(std::get<qint64>(m_data));
    case Kind::real:
        return shortestDouble(std::get<double>(m_data));
    case Kind::number:
        return std::get<NumberText>(m_data).text;
    default:
        return {};
    }
}

QString ZqJsonValue::toString() const
{
    if (const QString *s = std::get_if<QString>(&m_data))
        return *s;
    return {};
}

QStringView ZqJsonValue::stringView() const
{
    if (const QString *s = std::get_if<QString>(&m_data))
        return *s;
    return {};
}

QByteArray ZqJsonValue::binary() const
{
    if (const Binary *b = std::get_if<Binary>(&m_data))
        return b->bytes;
    return {};
}

QByteArray ZqJsonValue::binaryText() const
{
    return zqBase64UrlText(binary());
}

const ZqJsonValue::Array &ZqJsonValue::array() const
{
    if (const auto *a = std::get_if<std::shared_ptr<Array>>(&m_data))
        return **a;
    return emptyArray();
}

const ZqJsonValue::Object &ZqJsonValue::object() const
{
    if (const auto *o = std::get_if<std::shared_ptr<Object>>(&m_data))
        return **o;
    return emptyObject();
}

ZqJsonValue::Array &ZqJsonValue::arrayRef()
{
    // After b = a both share one container with use_count 2, and the first arrayRef() on either
    // gives it its own. The copy is shallow: nested containers stay shared until they are changed
    // through their own reference.
    auto *a = std::get_if<std::shared_ptr<Array>>(&m_data);
    // The old content of another kind is dropped here, so check the kind first if it matters.
    if (!a) {
        m_data = std::make_shared<Array>();
        a = std::get_if<std::shared_ptr<Array>>(&m_data);
    } else if (a->use_count() > 1) {
        *a = std::make_shared<Array>(**a); // copy on write
    }
    // Take the reference anew after copying this value: a write through an older reference would
    // show in the copy as well.
    return **a;
}

ZqJsonValue::Object &ZqJsonValue::objectRef()
{
    // Detaches in the same way as arrayRef(), so pointers from an earlier find() may belong to the
    // container that the other copies keep.
    auto *o = std::get_if<std::shared_ptr<Object>>(&m_data);
    if (!o) {
        m_data = std::make_shared<Object>();
        o = std::get_if<std::shared_ptr<Object>>(&m_data);
    } else if (o->use_count() > 1) {
        *o = std::make_shared<Object>(**o); // copy on write
    }
    return **o;
}

const ZqJsonValue *ZqJsonValue::find(const QString &key) const
{
    const auto *o = std::get_if<std::shared_ptr<Object>>(&m_data);
    if (!o)
        return nullptr;
    // The result points into the shared map and is good only while that map lives and the member
    // stays in it.
    const auto it = (*o)->find(key);
    return it == (*o)->end() ? nullptr : &it->second;
}

ZqJsonValue ZqJsonValue::value(const QString &key) const
{
    // A missing member and a member stored as nil look the same here; find() tells them apart.
    const ZqJsonValue *found = find(key);
    return found ? *found : ZqJsonValue();
}

QString ZqJsonValue::description() const
{
    // Texts are not quoted, so the string "nil" and a nil value print alike. The result is for
    // reading, not for parsing back.
    switch (kind()) {
    case Kind::nil:
        return QStringLiteral("nil");
    case Kind::null:
        return QStringLiteral("<null>");
    case Kind::boolean:
        return std::get<bool>(m_data) ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::integer:
    case Kind::real:
    case Kind::number:
        return numberText();
    case Kind::string:
        return std::get<QString>(m_data);
    case Kind::binary:
        return QStringLiteral("%1 bytes").arg(std::get<Binary>(m_data).bytes.size());
    case Kind::array:
    case Kind::object:
        return zqJSONString(*this, false);
    }
    return {};
}

bool operator==(const ZqJsonValue &a, const ZqJsonValue &b)
{
    // The integer 1 and the number text "1.0" differ already here, without their values being
    // compared.
    if (a.m_data.index() != b.m_data.index())
        return false;
    // Containers need their own cases because comparing the variants would compare the shared
    // pointers, making equal arrays built separately differ.
    switch (a.kind()) {
    case ZqJsonValue::Kind::array:
        return a.array() == b.array();
    case ZqJsonValue::Kind::object:
        return a.object() == b.object();
    default:
        // Number texts compare byte by byte, so "1.0" and "1.00" differ, and a real NaN is not
        // equal even to itself.
        return a.m_data == b.m_data;
    }
}
