// SPDX-License-Identifier: AGPL-3.0-or-later
#include "web/ui/WebRestAnswerBody.h"

#include <algorithm>
#include <cstring>

// Passes bytes from the answering threads to one reader through a queue of chunks, with m_lock
// guarding all the state. append fills the queue and read drains it; finish and fail both go
// through end, where the first call wins. A notice goes out once and is armed again by the next
// read, so a burst of appends causes a single one.
void WebRestAnswerBody::append(const QByteArray &bytes)
{
    std::lock_guard guard(m_lock);
    if (bytes.isEmpty() || m_finished || m_failed || m_readerGone)
        return;
    m_chunks.append(bytes);
    m_available += bytes.size();
    notifyReader();
}

void WebRestAnswerBody::finish()
{
    end(false);
}

void WebRestAnswerBody::fail()
{
    end(true);
}

void WebRestAnswerBody::setReader(std::function<void()> arrived)
{
    std::lock_guard guard(m_lock);
    m_arrived = std::move(arrived);
    m_noticePending = false;
}

void WebRestAnswerBody::dropReader()
{
    std::lock_guard guard(m_lock);
    m_readerGone = true;
    m_arrived = nullptr;
    m_chunks.clear();
    m_available = 0;
}

qint64 WebRestAnswerBody::read(char *data, qint64 maxBytes)
{
    std::lock_guard guard(m_lock);
    m_noticePending = false;
    if (m_failed)
        return -1;
    qint64 copied = 0;
    while (copied < maxBytes && !m_chunks.isEmpty()) {
        const QByteArray &first = m_chunks.constFirst();
        // With chunks of 5 and 4 bytes and maxBytes 7, the first pass copies 5 and the second 2,
        // which leaves m_readInFirst at 2 and m_available at 2.
        const qint64 count = std::min<qint64>(maxBytes - copied, first.size() - m_readInFirst);
        std::memcpy(data + copied, first.constData() + m_readInFirst, size_t(count));
        copied += count;
        m_readInFirst += count;
        if (m_readInFirst == first.size()) {
            m_chunks.removeFirst();
            m_readInFirst = 0;
        }
    }
    m_available -= copied;
    if (copied == 0 && m_finished)
        return -1;
    return copied;
}

qint64 WebRestAnswerBody::bytesAvailable() const
{
    std::lock_guard guard(m_lock);
    return m_available;
}

bool WebRestAnswerBody::atEnd() const
{
    std::lock_guard guard(m_lock);
    return m_finished && m_available == 0;
}

void WebRestAnswerBody::end(bool failed)
{
    std::lock_guard guard(m_lock);
    if (m_finished || m_failed)
        return;
    if (failed) {
        m_failed = true;
        m_chunks.clear();
        m_available = 0;
    } else {
        m_finished = true;
    }
    // A reader waiting for more learns there is none.
    m_noticePending = false;
    notifyReader();
}

// The caller holds m_lock, which is not recursive: an arrived that called back into the body would
// deadlock.
void WebRestAnswerBody::notifyReader()
{
    if (!m_arrived || m_noticePending)
        return;
    m_noticePending = true;
    m_arrived();
}
