// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "foundation/ZqNotificationCenter.h"

#include <QString>

#include <vector>

class ZqOperationQueue;

// Keeps the block observers of one owner with the default notification center, counts and logs them, and
// removes whatever is left when it is destroyed, so that no block outlives its owner. Used on the main
// thread; the blocks' captures are the owner's concern (capture the owner weakly).
class ZqNotificationObserver
{
public:
    // Labelled with the text, a full stop and a process-wide creation count ("library.3").
    explicit ZqNotificationObserver(const QString &name);
    ~ZqNotificationObserver();
    ZqNotificationObserver(const ZqNotificationObserver &) = delete;
    ZqNotificationObserver &operator=(const ZqNotificationObserver &) = delete;

    // Observes the name from any sender; the block runs on the queue (null: the posting thread).
    void addObserver(const QString &name, ZqOperationQueue *queue, ZqNotificationCenter::Block block);
    // The same for the one sender (null: any).
    void addObserver(const QString &name,
                     const void *object,
                     ZqOperationQueue *queue,
                     ZqNotificationCenter::Block block);
    // Removes every stored observer, in registration order; counting goes on from what is left.
    void removeObservers();

    const QString &name() const { return m_name; }

    int observerCount() const { return m_observerCount; }

    const std::vector<ZqNotificationCenter::ObserverToken> &observers() const { return m_observers; }

private:
    QString m_name;
    int m_observerCount = 0;
    std::vector<ZqNotificationCenter::ObserverToken> m_observers;
};
