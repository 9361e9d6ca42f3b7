// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqJsonMembers.h"
#include "foundation/ZqJsonValue.h"

#include <QByteArray>
#include <QString>
#include <QVarLengthArray>

#include <utility>

// The application's deterministic JSON writer: no spaces, object members sorted by their whole entry text
// ("key":value) at every level, binary data as URL-safe Base64 without padding, slashes not escaped,
// numbers as their exact text, doubles in shortest round-trip form. With stripNil, nil members and
// elements are left out; otherwise they are written as null. Null objects are always written as null.
// Never fails and never writes text the parser rejects: non-finite doubles become null, and unpaired
// surrogates in strings become U+FFFD.
QString zqJSONString(const ZqJsonValue &value, bool stripNil);

// The same text as UTF-8, which digests and files take without a conversion.
QByteArray zqJSONStringUtf8(const ZqJsonValue &value, bool stripNil);
// The bytes zqJSONStringUtf8 writes for the object, without a value made of it (a copy of the object).
QByteArray zqJSONObjectStringUtf8(const ZqJsonValue::Object &object, bool stripNil);

// Appends the value's text to `out`, as zqJSONStringUtf8 writes it.
void zqAppendJSON(QByteArray &out, const ZqJsonValue &value, bool stripNil);

// Writes an object's members straight into `out` as they are added: the bytes are those zqJSONStringUtf8
// writes for the object they make (entries sorted the same way, whatever the order they come in), with
// no object made. Each key is added once. With stripNulls, every member and value is taken through
// zqStripNils first: nil and null are left out at every depth. finish() closes the object.
class ZqJsonWrittenMembers final : public ZqJsonMembers
{
public:
    ZqJsonWrittenMembers(QByteArray &out, bool stripNil, bool stripNulls = false);

    void add(const QString &key, ZqJsonValue value) override;
    void addObject(const QString &key, const std::function<void(ZqJsonMembers &)> &fill) override;
    // The member as it is, without stripNulls (the writer's own road).
    void addWritten(const QString &key, const ZqJsonValue &value);
    void finish();

private:
    void beginEntry(const QString &key);
    void endEntry(qsizetype begin);

    QByteArray &m_out;
    bool m_stripNil;
    bool m_stripNulls;
    qsizetype m_base;
    // Where each entry stands, from the object's first entry: its start and length.
    QVarLengthArray<std::pair<qsizetype, qsizetype>, 40> m_entries;
};
