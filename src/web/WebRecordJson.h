// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>

class ManagedObject;

// Writes a JSON array of records element by element, so a library's worth of records never exists as one
// JSON tree: each record's text is appended to the bytes as it is made.
class WebRecordArrayWriter
{
public:
    WebRecordArrayWriter();
    // Adds the record's JSON (without nil members); a record without a uid adds nothing.
    void append(ManagedObject *object);
    // Adds the records another writer holds, after this one's; the other is left empty.
    void append(WebRecordArrayWriter &&other);

    // Room for so many bytes in all, so that appending other writers' records copies each of them once.
    void reserve(qsizetype bytes) { m_bytes.reserve(bytes); }

    // The array's UTF-8 text; the writer is empty afterwards.
    QByteArray finish();

    qsizetype count() const { return m_count; }

    // The bytes written so far.
    qsizetype size() const { return m_bytes.size(); }

private:
    QByteArray m_bytes;
    qsizetype m_count = 0;
};
