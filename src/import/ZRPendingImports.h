// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QList>
#include <QUrl>

#include <functional>
#include <memory>

class ZRImportSession;

// Files handed to the application before a library is ready to import them: kept in the order handed, with
// their sessions, until an import module exists, and then handed over once. Main thread.
class ZRPendingImports
{
public:
    using Deliver =
        std::function<void(const QList<QUrl> &urls, const std::shared_ptr<ZRImportSession> &session)>;

    void add(const QList<QUrl> &urls, const std::shared_ptr<ZRImportSession> &session);

    bool isEmpty() const { return m_batches.isEmpty(); }

    // Hands every kept batch to deliver, oldest first, and forgets them. A batch added while deliver runs
    // waits for the next hand-over.
    void handOver(const Deliver &deliver);

private:
    struct Batch {
        QList<QUrl> urls;
        std::shared_ptr<ZRImportSession> session;
    };

    QList<Batch> m_batches;
};
