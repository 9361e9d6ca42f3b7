// SPDX-License-Identifier: AGPL-3.0-or-later
#include "import/DocumentJsonArrayWriter.h"

#include "foundation/ZqJSONString.h"

#include <QIODevice>

DocumentJsonArrayWriter::DocumentJsonArrayWriter(QIODevice &device)
    : m_device(device)
{
}

bool DocumentJsonArrayWriter::write(const QByteArray &bytes)
{
    if (m_failed)
        return false;
    if (m_device.write(bytes) != bytes.size())
        m_failed = true;
    return !m_failed;
}

bool DocumentJsonArrayWriter::append(const ZqJsonValue::Object &object)
{
    Q_ASSERT(!m_finished);
    // zqJSONString keeps an array's elements in their order, so the pieces join to the whole array's text.
    QByteArray bytes = m_count == 0 ? QByteArrayLiteral("[") : QByteArrayLiteral(",");
    bytes += zqJSONStringUtf8(ZqJsonValue(object), false);
    ++m_count;
    return write(bytes);
}

bool DocumentJsonArrayWriter::finish()
{
    if (m_finished)
        return !m_failed;
    m_finished = true;
    return write(m_count == 0 ? QByteArrayLiteral("[]") : QByteArrayLiteral("]"));
}
