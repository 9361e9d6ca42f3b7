// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>

#include <functional>
#include <mutex>
#include <vector>

// Sends the records of parts written at once as one JSON array, in the parts' order, while they are
// written: the part in turn goes on as its elements come, a later part's wait until every part before it is
// done. So the answer's first bytes leave while the last are still being written. Thread-safe.
class AllRecordsStream
{
public:
    // Called with the array's bytes in their order, one call at a time.
    using Send = std::function<void(const QByteArray &bytes)>;

    AllRecordsStream(size_t partCount, Send send);
    AllRecordsStream(const AllRecordsStream &) = delete;
    AllRecordsStream &operator=(const AllRecordsStream &) = delete;

    // Elements of part `index` as WebRecordArrayWriter::takeElements gives them, in the part's order.
    void put(size_t index, QByteArray elements);
    // Part `index` has given all its elements.
    void finishPart(size_t index);
    // Ends the array, once every part is finished.
    void finish();

private:
    struct Part {
        QList<QByteArray> waiting;
        bool started = false;
        bool finished = false;
    };

    void forward(Part &part, QByteArray elements);

    std::mutex m_lock;
    std::vector<Part> m_parts;
    size_t m_current = 0;
    bool m_opened = false;
    bool m_anyElement = false;
    Send m_send;
};
