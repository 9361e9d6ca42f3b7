// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqJSONSerialization.h"

#include "foundation/ZqJSONQuoted.h"
#include "foundation/ZqJsonParser.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

// A run of digits, compared by value.
int compareDigitRuns(QStringView a, qsizetype &i, QStringView b, qsizetype &j)
{
    auto runEnd = [](QStringView s, qsizetype at) {
        while (at < s.size() && s[at].isDigit())
            ++at;
        return at;
    };
    const qsizetype aEnd = runEnd(a, i);
    const qsizetype bEnd = runEnd(b, j);
    qsizetype aStart = i;
    qsizetype bStart = j;
    while (aStart + 1 < aEnd && a[aStart].digitValue() == 0)
        ++aStart;
    while (bStart + 1 < bEnd && b[bStart].digitValue() == 0)
        ++bStart;
    int order = 0;
    if (aEnd - aStart != bEnd - bStart) {
        order = aEnd - aStart < bEnd - bStart ? -1 : 1;
    } else {
        for (qsizetype k = 0; k < aEnd - aStart && order == 0; ++k) {
            const int da = a[aStart + k].digitValue();
            const int db = b[bStart + k].digitValue();
            order = da < db ? -1 : (da > db ? 1 : 0);
        }
    }
    i = aEnd;
    j = bEnd;
    return order;
}

// The key order of a general serialiser's sorted-keys option: digit runs by value and case ignored
// ("item2" before "Item10"); keys equal under those rules fall back to their exact order.
bool keyLess(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            const int order = compareDigitRuns(a, i, b, j);
            if (order != 0)
                return order < 0;
            continue;
        }
        const char32_t ca = QChar::toCaseFolded(a[i].unicode());
        const char32_t cb = QChar::toCaseFolded(b[j].unicode());
        if (ca != cb)
            return ca < cb;
        ++i;
        ++j;
    }
    if (i < a.size() || j < b.size())
        return i == a.size();
    return a < b;
}

class TextWriter
{
public:
    explicit TextWriter(bool pretty)
        : m_pretty(pretty)
    {
    }

    const QByteArray &result() const { return m_out; }

    bool write(const ZqJsonValue &value, int indent)
    {
        switch (value.kind()) {
        case ZqJsonValue::Kind::nil:
        case ZqJsonValue::Kind::null:
            m_out.append("null");
            return true;
        case ZqJsonValue::Kind::boolean:
            m_out.append(*value.toBool() ? "true" : "false");
            return true;
        case ZqJsonValue::Kind::real:
            if (!std::isfinite(*value.toDouble()))
                return false;
            [[fallthrough]];
        case ZqJsonValue::Kind::integer:
        case ZqJsonValue::Kind::number:
            m_out.append(value.numberTextUtf8());
            return true;
        case ZqJsonValue::Kind::string:
            zqAppendJSONQuoted(m_out, value.stringView());
            return true;
        case ZqJsonValue::Kind::binary:
            return false;
        case ZqJsonValue::Kind::array:
            return writeArray(value.array(), indent);
        case ZqJsonValue::Kind::object:
            return writeObject(value.object(), indent);
        }
        return false;
    }

private:
    void newline(int indent)
    {
        if (!m_pretty)
            return;
        m_out.append('\n');
        m_out.append(QByteArray(indent * 2, ' '));
    }

    bool writeArray(const ZqJsonValue::Array &array, int indent)
    {
        m_out.append('[');
        for (size_t i = 0; i < array.size(); ++i) {
            if (i > 0)
                m_out.append(',');
            newline(indent + 1);
            if (!write(array[i], indent + 1))
                return false;
        }
        if (!array.empty())
            newline(indent);
        m_out.append(']');
        return true;
    }

    bool writeObject(const ZqJsonValue::Object &object, int indent)
    {
        std::vector<const ZqJsonValue::Object::value_type *> members;
        members.reserve(object.size());
        for (const auto &member : object)
            members.push_back(&member);
        std::sort(members.begin(), members.end(), [](const auto *a, const auto *b) {
            return keyLess(a->first, b->first);
        });
        m_out.append('{');
        for (size_t i = 0; i < members.size(); ++i) {
            if (i > 0)
                m_out.append(',');
            newline(indent + 1);
            zqAppendJSONQuoted(m_out, members[i]->first);
            m_out.append(m_pretty ? " : " : ":");
            if (!write(members[i]->second, indent + 1))
                return false;
        }
        if (!members.empty())
            newline(indent);
        m_out.append('}');
        return true;
    }

    bool m_pretty;
    QByteArray m_out;
};

} // namespace

std::optional<QByteArray> zqJSONTextUtf8(const ZqJsonValue &value, ZqJsonFormat format)
{
    if (!value.isArray() && !value.isObject())
        return std::nullopt;
    TextWriter writer(format == ZqJsonFormat::pretty);
    if (!writer.write(value, 0))
        return std::nullopt;
    return writer.result();
}

std::optional<QString> zqJSONText(const ZqJsonValue &value, ZqJsonFormat format)
{
    const std::optional<QByteArray> utf8 = zqJSONTextUtf8(value, format);
    if (!utf8)
        return std::nullopt;
    return QString::fromUtf8(*utf8);
}

std::optional<ZqJsonValue::Object> zqJSONObject(const QString &text)
{
    // Unpaired surrogates have no UTF-8 form; the text cannot be read then.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return std::nullopt;
    }
    std::optional<ZqJsonValue> value = ZqJsonParser::parse(text.toUtf8(), ZqJsonParser::Syntax::json5);
    if (!value || !value->isObject())
        return std::nullopt;
    return value->object();
}
