// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class QUrl;
class ZqJSONEncodable;

// One JSON value tree for the whole application: what the parser returns and what the writers take.
// Two kinds of "nothing" are kept apart: nil is an absent value (an empty optional, left out by the writer's
// stripNil and by zqStripNils), null is the explicit null object (written as null, removed by zqStripNils).
// Numbers read from text keep their exact text (kind number; plain short integers are kind integer, which
// prints back the same), so amounts never pass through a double; real is a double made in code. A URL has no
// kind of its own: fromUrl() stores its absolute string, which is the form every writer gives it. Arrays and
// objects are shared until one copy changes (copying a value is cheap); a value may be read from any thread,
// but one value is not changed from two.
class ZqJsonValue
{
public:
    enum class Kind { nil, null, boolean, integer, real, number, string, binary, array, object };

    using Array = std::vector<ZqJsonValue>;
    using Object = std::map<QString, ZqJsonValue>;

    ZqJsonValue() = default; // nil

    // Out of line: inlined std::variant copies trip GCC's maybe-uninitialized warning in callers.
    ZqJsonValue(const ZqJsonValue &other);
    ZqJsonValue(ZqJsonValue &&other) noexcept;
    ZqJsonValue &operator=(const ZqJsonValue &other);
    ZqJsonValue &operator=(ZqJsonValue &&other) noexcept;
    ~ZqJsonValue();

    ZqJsonValue(bool value);
    ZqJsonValue(int value);
    ZqJsonValue(long value);
    ZqJsonValue(long long value);
    ZqJsonValue(unsigned int value);
    ZqJsonValue(unsigned long value);      // above the 64-bit signed range: kept as number text
    ZqJsonValue(unsigned long long value); // as above
    ZqJsonValue(double value);             // zqJSONString writes a non-finite one as null
    ZqJsonValue(const char *utf8);         // a string; without it a literal would convert to bool
    ZqJsonValue(const QString &value);
    ZqJsonValue(QString &&value);
    ZqJsonValue(Array value);
    ZqJsonValue(Object value);
    ZqJsonValue(const ZqJSONEncodable &encodable); // the value's object form

    static ZqJsonValue null();

    static ZqJsonValue fromBinary(QByteArray bytes);

    static ZqJsonValue fromUrl(const QUrl &url);

    // Exact number text such as "19.99", "-0" or "1e21"; nullopt unless it is a strict JSON number.
    static std::optional<ZqJsonValue> fromNumberText(QStringView text);

    // For the parser: the text must already be a strict JSON number (ASCII).
    static ZqJsonValue fromCheckedNumberText(QByteArray text);

    Kind kind() const { return static_cast<Kind>(m_data.index()); }

    bool isNil() const { return kind() == Kind::nil; }

    bool isNull() const { return kind() == Kind::null; }

    bool isBool() const { return kind() == Kind::boolean; }

    bool isNumber() const
    {
        return kind() == Kind::integer || kind() == Kind::real || kind() == Kind::number;
    }

    bool isString() const { return kind() == Kind::string; }

    bool isBinary() const { return kind() == Kind::binary; }

    bool isArray() const { return kind() == Kind::array; }

    bool isObject() const { return kind() == Kind::object; }

    // nullopt when the value is not of the asked kind (no conversion between texts, numbers and Booleans).
    std::optional<bool> toBool() const;

    // A number whose value is an integer in the 64-bit signed range ("3", "3.0", "1e2"); nullopt otherwise.
    std::optional<qint64> toInt64() const;

    // Any number, the nearest double (huge texts give infinity); nullopt for other kinds.
    std::optional<double> toDouble() const;

    // The number's JSON text: the exact text read, an integer's digits or a double's shortest round-trip
    // form ("null" for a non-finite double); empty for other kinds.
    QString numberText() const;

    // The same as ASCII bytes, without a conversion.
    QByteArray numberTextUtf8() const;

    // The text of a string; empty for other kinds.
    QString toString() const;

    // The same without a copy; valid while this value lives unchanged.
    QStringView stringView() const;

    // The bytes of binary data; empty for other kinds.
    QByteArray binary() const;
    // Binary data as JSON text holds it: URL-safe Base64 without padding. Empty for other kinds.
    QByteArray binaryText() const;

    // The elements or members; an empty container for other kinds.
    const Array &array() const;
    const Object &object() const;

    // Changeable access; a value of another kind first becomes an empty container.
    Array &arrayRef();
    Object &objectRef();

    // The member under key, or nullptr when absent or the value is not an object.
    const ZqJsonValue *find(const QString &key) const;

    // The member under key, or nil.
    ZqJsonValue value(const QString &key) const;

    // The printed description, as log lines show values: a string's text, a number's text, "nil", "<null>",
    // "true"/"false", "n bytes", containers as compact JSON.
    QString description() const;

    // Same kind and same content; numbers of different kinds are different values.
    friend bool operator==(const ZqJsonValue &a, const ZqJsonValue &b);

private:
    struct Null {
        friend bool operator==(Null, Null) { return true; }
    };

    struct NumberText {
        QByteArray text;
        friend bool operator==(const NumberText &, const NumberText &) = default;
    };

    struct Binary {
        QByteArray bytes;
        friend bool operator==(const Binary &, const Binary &) = default;
    };

    // The order follows Kind.
    using Data = std::variant<std::monostate,
                              Null,
                              bool,
                              qint64,
                              double,
                              NumberText,
                              QString,
                              Binary,
                              std::shared_ptr<Array>,
                              std::shared_ptr<Object>>;

    Data m_data;
};
