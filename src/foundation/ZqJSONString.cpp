// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqJSONString.h"

#include "foundation/ZqJSONQuoted.h"
#include "foundation/ZqStripNils.h"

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

using Entries = QVarLengthArray<std::pair<qsizetype, qsizetype>, 40>;

// Entries are sorted by their complete text, compared as UTF-8 bytes (the order of code points), so the
// result does not depend on the order in which members were inserted. They are written in place first:
// members usually arrive in that order already, and then nothing is copied. Otherwise they come in a few
// ascending runs (a record's common members, then its own): the runs are merged, and the entries are
// written again through a buffer the thread keeps for small objects. `base` is where the first entry starts;
// the entries stand there apart by commas.
void sortEntries(QByteArray &out, qsizetype base, Entries &entries)
{
    const char *const text = out.constData() + base;
    const auto less = [text](const std::pair<qsizetype, qsizetype> &a,
                             const std::pair<qsizetype, qsizetype> &b) {
        const int order = std::memcmp(text + a.first, text + b.first, size_t(std::min(a.second, b.second)));
        return order != 0 ? order < 0 : a.second < b.second;
    };
    const auto firstUnsorted = std::is_sorted_until(entries.begin(), entries.end(), less);
    if (firstUnsorted == entries.end())
        return;
    Entries sorted(entries.begin(), firstUnsorted);
    Entries merged;
    for (auto run = firstUnsorted; run != entries.end();) {
        const auto runEnd = std::is_sorted_until(run, entries.end(), less);
        merged.resize(sorted.size() + (runEnd - run));
        std::merge(sorted.begin(), sorted.end(), run, runEnd, merged.begin(), less);
        std::swap(sorted, merged);
        run = runEnd;
    }
    thread_local QByteArray written;
    written.resize(out.size() - base);
    std::memcpy(written.data(), text, size_t(written.size()));
    char *to = out.data() + base;
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        if (i > 0)
            *to++ = ',';
        std::memcpy(to, written.constData() + sorted[i].first, size_t(sorted[i].second));
        to += sorted[i].second;
    }
    // A large object's buffer is not kept.
    if (written.capacity() > (qsizetype(1) << 20))
        written = QByteArray();
}

void writeObject(QByteArray &out, const ZqJsonValue::Object &object, bool stripNil)
{
    ZqJsonWrittenMembers members(out, stripNil);
    for (const auto &[key, member] : object)
        members.addWritten(key, member);
    members.finish();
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

void zqAppendJSON(QByteArray &out, const ZqJsonValue &value, bool stripNil)
{
    write(out, value, stripNil);
}

ZqJsonWrittenMembers::ZqJsonWrittenMembers(QByteArray &out, bool stripNil, bool stripNulls)
    : m_out(out)
    , m_stripNil(stripNil)
    , m_stripNulls(stripNulls)
{
    m_out.append('{');
    m_base = m_out.size();
}

void ZqJsonWrittenMembers::add(const QString &key, ZqJsonValue value)
{
    if (m_stripNulls) {
        if (value.isNil() || value.isNull())
            return;
        // Most trees hold nothing to strip: they are written as they are, with no copy.
        if ((value.isObject() || value.isArray()) && zqHasNils(value))
            value = zqStripNils(value);
    }
    addWritten(key, value);
}

void ZqJsonWrittenMembers::beginEntry(const QString &key)
{
    if (!m_entries.isEmpty())
        m_out.append(',');
    zqAppendJSONQuoted(m_out, key);
    m_out.append(':');
}

void ZqJsonWrittenMembers::endEntry(qsizetype begin)
{
    m_entries.push_back({begin - m_base, m_out.size() - begin});
}

void ZqJsonWrittenMembers::addWritten(const QString &key, const ZqJsonValue &value)
{
    if (m_stripNil && value.isNil())
        return;
    const qsizetype begin = m_out.size() + (m_entries.isEmpty() ? 0 : 1);
    beginEntry(key);
    write(m_out, value, m_stripNil);
    endEntry(begin);
}

void ZqJsonWrittenMembers::addObject(const QString &key, const std::function<void(ZqJsonMembers &)> &fill)
{
    const qsizetype begin = m_out.size() + (m_entries.isEmpty() ? 0 : 1);
    beginEntry(key);
    ZqJsonWrittenMembers inner(m_out, m_stripNil, m_stripNulls);
    fill(inner);
    inner.finish();
    endEntry(begin);
}

void ZqJsonWrittenMembers::finish()
{
    sortEntries(m_out, m_base, m_entries);
    m_out.append('}');
}

QByteArray zqJSONStringUtf8(const ZqJsonValue &value, bool stripNil)
{
    QByteArray out;
    write(out, value, stripNil);
    return out;
}

QByteArray zqJSONObjectStringUtf8(const ZqJsonValue::Object &object, bool stripNil)
{
    QByteArray out;
    writeObject(out, object, stripNil);
    return out;
}

QString zqJSONString(const ZqJsonValue &value, bool stripNil)
{
    return QString::fromUtf8(zqJSONStringUtf8(value, stripNil));
}
