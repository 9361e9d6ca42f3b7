// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/AllRecordsStream.h"

AllRecordsStream::AllRecordsStream(size_t partCount, Send send)
    : m_parts(partCount)
    , m_send(std::move(send))
{
}

void AllRecordsStream::put(size_t index, QByteArray elements)
{
    if (elements.isEmpty())
        return;
    // The lock is held while m_send runs, which keeps the bytes in order; a Send that called back
    // into this object would deadlock.
    std::lock_guard guard(m_lock);
    if (index == m_current)
        forward(m_parts[index], std::move(elements));
    else
        m_parts[index].waiting.append(std::move(elements));
}

void AllRecordsStream::finishPart(size_t index)
{
    std::lock_guard guard(m_lock);
    m_parts[index].finished = true;
    // Loops because later parts may be done already: if 1 and 2 finish before 0, finishing 0 sends
    // what both hold, then what part 3 has so far, and stops there.
    while (m_current < m_parts.size() && m_parts[m_current].finished) {
        ++m_current;
        if (m_current == m_parts.size())
            break;
        Part &next = m_parts[m_current];
        for (QByteArray &elements : next.waiting)
            forward(next, std::move(elements));
        next.waiting.clear();
    }
}

void AllRecordsStream::finish()
{
    std::lock_guard guard(m_lock);
    m_send(m_opened ? QByteArray("]") : QByteArray("[]"));
    m_opened = true;
}

// Called with m_lock held and never with empty elements, which would leave a stray comma. If the
// middle one of three parts is empty, the result is still "[a,c]".
void AllRecordsStream::forward(Part &part, QByteArray elements)
{
    if (!m_opened) {
        m_send(QByteArray("["));
        m_opened = true;
    }
    // A part's first elements follow the previous parts' after a comma; within a part the writer put it.
    if (!part.started && m_anyElement)
        m_send(QByteArray(","));
    part.started = true;
    m_anyElement = true;
    m_send(elements);
}
