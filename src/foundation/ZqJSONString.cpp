// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqJSONString.h"

#include "foundation/ZqJSONQuoted.h"

#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace
{

struct Span {
    qsizetype begin;
    qsizetype size;
};

void write(QByteArray &out, const ZqJsonValue &value, bool stripNil);

// Entries are sorted by their complete text, compared as UTF-8 bytes (the order of code points), so the
// result does not depend on the order in which members were inserted. They are written in place first:
// members usually arrive in that order already, and then nothing is copied.
void writeObject(QByteArray &out, const ZqJsonValue::Object &object, bool stripNil)
{
    out.append('{');
    const qsizetype base = out.size();
    QVarLengthArray<Span, 16> spans;
    for (const auto &[key, member] : object) {
        if (stripNil && member.isNil())
            continue;
        if (!spans.isEmpty())
            out.append(',');
        const qsizetype begin = out.size();
        zqAppendJSONQuoted(out, key);
        out.append(':');
        write(out, member, stripNil);
        spans.push_back({begin - base, out.size() - begin});
    }
    auto lessIn = [](const char *text) {
        return [text](const Span &a, const Span &b) {
            const int order = std::memcmp(text + a.begin, text + b.begin, size_t(std::min(a.size, b.size)));
            return order != 0 ? order < 0 : a.size < b.size;
        };
    };
    if (!std::is_sorted(spans.begin(), spans.end(), lessIn(out.constData() + base))) {
        const QByteArray entries = out.mid(base);
        std::sort(spans.begin(), spans.end(), lessIn(entries.constData()));
        out.truncate(base);
        for (qsizetype i = 0; i < spans.size(); ++i) {
            if (i > 0)
                out.append(',');
            out.append(entries.constData() + spans[i].begin, spans[i].size);
        }
    }
    out.append('}');
}

void write(QByteArray &out, const ZqJsonValue &value, bool stripNil)
{
    switch (value.kind()) {
    case ZqJsonValue::Kind::nil:
    case ZqJsonValue::Kind::null:
        out.append("null", 4);
        return;
    case ZqJsonValue::Kind::boolean:
        if (*value.toBool())
            out.append("true", 4);
        else
            out.append("false", 5);
        return;
    case ZqJsonValue::Kind::integer:
    case ZqJsonValue::Kind::real: {
        // Formatted on the stack: sync journals are mostly numbers and short texts.
        char buffer[32];
        std::to_chars_result result;
        if (value.kind() == ZqJsonValue::Kind::integer) {
            result = std::to_chars(buffer, buffer + sizeof buffer, *value.toInt64());
        } else {
            const double d = *value.toDouble();
            if (!std::isfinite(d)) {
                out.append("null", 4);
                return;
            }
            result = std::to_chars(buffer, buffer + sizeof buffer, d);
        }
        out.append(buffer, result.ptr - buffer);
        return;
    }
    case ZqJsonValue::Kind::number:
        out.append(value.numberTextUtf8());
        return;
    case ZqJsonValue::Kind::string:
        zqAppendJSONQuoted(out, value.stringView());
        return;
    case ZqJsonValue::Kind::binary:
        out.append('"');
        out.append(value.binaryText());
        out.append('"');
        return;
    case ZqJsonValue::Kind::array: {
        out.append('[');
        bool first = true;
        for (const ZqJsonValue &element : value.array()) {
            if (stripNil && element.isNil())
                continue;
            if (!first)
                out.append(',');
            first = false;
            write(out, element, stripNil);
        }
        out.append(']');
        return;
    }
    case ZqJsonValue::Kind::object:
        writeObject(out, value.object(), stripNil);
        return;
    }
}

} // namespace

QByteArray zqJSONStringUtf8(const ZqJsonValue &value, bool stripNil)
{
    QByteArray out;
    write(out, value, stripNil);
    return out;
}

QString zqJSONString(const ZqJsonValue &value, bool stripNil)
{
    return QString::fromUtf8(zqJSONStringUtf8(value, stripNil));
}
