// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>

class ManagedObject;

// Writes a JSON array of records element by element, so a library's worth of records never exists as one
// JSON tree: each record's text is appended to the bytes as it is made.
class WebRecordArrayWriter
{
public:
    // Adds the record's JSON (without nil members); a record without a uid adds nothing.
    void append(ManagedObject *object);

    // The elements written since the previous take, without the array's brackets: the first take
    // "r1,r2", a later one ",r3,r4" (empty when none was written since), so that the takes joined are the
    // array's elements. For an array sent while it is written.
    QByteArray takeElements();

    // The whole array's UTF-8 text, of the elements not taken; the writer is empty afterwards.
    QByteArray finish();

    // The bytes written since the previous take.
    qsizetype size() const { return m_elements.size(); }

private:
    QByteArray m_elements;
    qsizetype m_count = 0;
};
