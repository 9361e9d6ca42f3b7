// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/WebRecordJson.h"

#include "foundation/ZqJSONString.h"
#include "model/RecordJson.h"

std::optional<ZqJsonValue> zqWebRecordJson(ManagedObject *object)
{
    return zqRecordJson(object);
}

WebRecordArrayWriter::WebRecordArrayWriter()
{
    m_bytes.append('[');
}

void WebRecordArrayWriter::append(ManagedObject *object)
{
    const std::optional<ZqJsonValue> json = zqWebRecordJson(object);
    if (!json)
        return;
    if (m_count > 0)
        m_bytes.append(',');
    m_bytes.append(zqJSONStringUtf8(*json, true));
    ++m_count;
}

QByteArray WebRecordArrayWriter::finish()
{
    m_bytes.append(']');
    m_count = 0;
    return std::exchange(m_bytes, QByteArray("["));
}
