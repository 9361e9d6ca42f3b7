// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/WebRecordJson.h"

#include "foundation/ZqJSONString.h"
#include "model/RecordJson.h"

void WebRecordArrayWriter::append(ManagedObject *object)
{
    const qsizetype before = m_elements.size();
    if (m_count > 0)
        m_elements.append(',');
    // Written as it is read: a library's records never exist as JSON trees.
    if (!zqAppendRecordJson(m_elements, object, true)) {
        m_elements.truncate(before);
        return;
    }
    ++m_count;
}

QByteArray WebRecordArrayWriter::takeElements()
{
    return std::exchange(m_elements, QByteArray());
}

QByteArray WebRecordArrayWriter::finish()
{
    QByteArray array;
    array.reserve(m_elements.size() + 2);
    array.append('[').append(m_elements).append(']');
    m_elements.clear();
    m_count = 0;
    return array;
}
