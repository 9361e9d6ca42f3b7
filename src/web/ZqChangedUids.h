// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <mutex>

// The uids of records reported changed and not yet fetched by the page. The web view adds to it on the
// main thread; the updates route takes it from the REST queue, in one step with emptying, and puts what it
// took back when it could not answer, so no change is lost. Thread-safe.
class ZqChangedUids
{
public:
    void insert(const QStringList &uids);
    // The set as it was; the set is empty afterwards.
    QSet<QString> take();
    // Puts uids taken earlier back, beside any reported meanwhile.
    void restore(const QSet<QString> &uids);
    void clear();
    QSet<QString> snapshot() const;

private:
    mutable std::mutex m_lock;
    QSet<QString> m_uids;
};
