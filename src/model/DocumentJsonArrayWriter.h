// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqJsonValue.h"

#include <QByteArray>
#include <QtGlobal>

class DocumentSchema;
class QIODevice;
struct ZqDocumentJsonLinks;
struct ZqDocumentJsonRecords;

// Writes a JSON array of objects to a device one object at a time, so that an export of many documents
// never holds more than one document's JSON in memory. The bytes are exactly those of zqJSONString of the
// whole array (compact, members in key order, nulls kept), with no byte-order mark and no final line feed.
// The bytes gather in memory up to a mebibyte before they go to the device. Owned by its caller; one
// thread.
class DocumentJsonArrayWriter
{
public:
    explicit DocumentJsonArrayWriter(QIODevice &device);
    DocumentJsonArrayWriter(const DocumentJsonArrayWriter &) = delete;
    DocumentJsonArrayWriter &operator=(const DocumentJsonArrayWriter &) = delete;

    // False once any write to the device has failed; the device's errorString() tells why.
    bool append(const ZqJsonValue::Object &object);
    // The document's JSON (zqDocumentJSONObject()), written with no object made.
    bool appendDocument(const DocumentSchema &document,
                        const ZqDocumentJsonLinks &links,
                        const ZqDocumentJsonRecords *records = nullptr);
    // Closes the array (an empty one when nothing was appended); false when a write failed.
    bool finish();

    qint64 count() const { return m_count; }

private:
    // Opens the array or separates the element from the one before.
    void beginElement();
    // Hands the bytes gathered to the device once there are enough of them, or all of them with `all`.
    bool flush(bool all);

    QIODevice &m_device;
    QByteArray m_bytes;
    qint64 m_count = 0;
    bool m_failed = false;
    bool m_finished = false;
};
