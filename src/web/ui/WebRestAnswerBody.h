// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>

#include <functional>
#include <mutex>

// The body of one REST answer on its way to the page: the threads that answer add its bytes as they are
// made, and the web engine reads them as they come (through WebRestBodyDevice), so the page has the first
// bytes while the last are still being made. Its bytes are shared, never copied, until they are read; a body
// nobody reads any more keeps none. Thread-safe.
class WebRestAnswerBody
{
public:
    WebRestAnswerBody() = default;
    Q_DISABLE_COPY_MOVE(WebRestAnswerBody)

    // The answering side. Bytes added once the body has ended, or once its reader has gone, are dropped.
    void append(const QByteArray &bytes);
    // The whole body has been added.
    void finish();
    // The answer failed: the reader's next read fails, whatever it has not read yet is dropped.
    void fail();

    // The reading side. arrived runs whenever bytes or the end come while the reader may be waiting for
    // them: on the answering thread, inside the body's lock, so it must only post a notice.
    void setReader(std::function<void()> arrived);
    // The reader has gone: what is left and what comes later is dropped.
    void dropReader();
    // Up to maxBytes of the bytes not read yet, into data: the count, 0 when none has come yet, -1 once
    // there is none to come (read to the end, or failed: atEnd tells which).
    qint64 read(char *data, qint64 maxBytes);
    qint64 bytesAvailable() const;
    // Finished and read to the end.
    bool atEnd() const;

private:
    void end(bool failed);
    void notifyReader();

    mutable std::mutex m_lock;
    // The bytes not read yet: the chunks as they were added, the first one read up to m_readInFirst.
    QList<QByteArray> m_chunks;
    qsizetype m_readInFirst = 0;
    qint64 m_available = 0;
    bool m_finished = false;
    bool m_failed = false;
    bool m_readerGone = false;
    // Whether the reader has been told of bytes it has not asked for since: one notice for many appends.
    bool m_noticePending = false;
    std::function<void()> m_arrived;
};
