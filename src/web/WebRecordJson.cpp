// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/WebRecordJson.h"

#include "foundation/ZqJSONString.h"
#include "model/RecordJson.h"

WebRecordArrayWriter::WebRecordArrayWriter()
{
    m_bytes.append('[');
}

void WebRecordArrayWriter::append(ManagedObject *object)
{
    const qsizetype before = m_bytes.size();
    if (m_count > 0)
        m_bytes.append(',');
    // Written as it is read: a library's records never exist as JSON trees.
    if (!zqAppendRecordJson(m_bytes, object, true)) {
        m_bytes.truncate(before);
        return;
    }
    ++m_count;
}

void WebRecordArrayWriter::append(WebRecordArrayWriter &&other)
{
    if (other.m_count == 0)
        return;
    if (m_count > 0)
        m_bytes.append(',');
    // The other's records without its opening bracket.
    m_bytes.append(QByteArrayView(other.m_bytes).sliced(1));
    m_count += other.m_count;
    other.m_bytes = QByteArray("[");
    other.m_count = 0;
}

QByteArray WebRecordArrayWriter::finish()
{
    m_bytes.append(']');
    m_count = 0;
    return std::exchange(m_bytes, QByteArray("["));
}
