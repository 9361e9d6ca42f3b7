// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/DocumentJsonArrayWriter.h"

#include "foundation/ZqJSONString.h"
#include "model/DocumentJsonWriter.h"

#include <QIODevice>

namespace
{

// Writes a JSON array to a device piece by piece: each element goes into a byte buffer behind its
// bracket or comma, and the buffer is passed on once it holds 1 MiB (1 << 20 bytes). finish() must
// come last, since it closes the array and sends what is left below that size.
constexpr qsizetype flushSize = 1 << 20;

} // namespace

DocumentJsonArrayWriter::DocumentJsonArrayWriter(QIODevice &device)
    : m_device(device)
{
}

bool DocumentJsonArrayWriter::flush(bool all)
{
    // A failure is final: after a short write nothing more is sent, as a gap would break the JSON
    // text.
    if (m_failed)
        return false;
    if (m_bytes.isEmpty() || (!all && m_bytes.size() < flushSize))
        return true;
    if (m_device.write(m_bytes) != m_bytes.size())
        m_failed = true;
    m_bytes.resize(0);
    return !m_failed;
}

void DocumentJsonArrayWriter::beginElement()
{
    Q_ASSERT(!m_finished);
    // zqJSONString keeps an array's elements in their order, so the pieces join to the whole array's text.
    m_bytes.append(m_count == 0 ? '[' : ',');
    ++m_count;
}

bool DocumentJsonArrayWriter::append(const ZqJsonValue::Object &object)
{
    beginElement();
    zqAppendJSON(m_bytes, ZqJsonValue(object), false);
    return flush(false);
}

bool DocumentJsonArrayWriter::appendDocument(const DocumentSchema &document,
                                             const ZqDocumentJsonLinks &links,
                                             const ZqDocumentJsonRecords *records)
{
    beginElement();
    zqAppendDocumentJSON(m_bytes, document, links, records);
    return flush(false);
}

bool DocumentJsonArrayWriter::finish()
{
    // A second call writes nothing and repeats the first result.
    if (m_finished)
        return !m_failed;
    m_finished = true;
    // Without elements no opening bracket was written, so both are added here.
    m_bytes.append(m_count == 0 ? QByteArrayLiteral("[]") : QByteArrayLiteral("]"));
    return flush(true);
}
