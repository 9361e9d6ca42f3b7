// SPDX-License-Identifier: AGPL-3.0-or-later
#include "foundation/ZqNotificationCenter.h"

#include "foundation/ZqOperationQueue.h"

#include <algorithm>
#include <atomic>
#include <utility>

// Keeps a locked list of registrations and delivers posts to those that match. Both addObserver()
// forms fill a Registration and leave it to addRegistration() to number and store it; the removal
// functions differ in the predicate they give removeWhere(). A post copies the matching entries
// under the lock and calls them after releasing it. The shared pointers keep an entry alive
// through a running post, and its active flag tells that post about a removal.
struct ZqNotificationCenter::Registration {
    ObserverToken token = 0;
    QString name;
    const void *object = nullptr;
    const void *owner = nullptr;
    ZqOperationQueue *queue = nullptr;
    Block block;
    std::atomic<bool> active = true;

    bool matches(const ZqNotification &notification) const
    {
        return (name.isEmpty() || name == notification.name) && (!object || object == notification.object);
    }
};

ZqNotificationCenter::ZqNotificationCenter() = default;

ZqNotificationCenter &ZqNotificationCenter::defaultCenter()
{
    // Left allocated on purpose of lifetime: observers destroyed during static destruction can
    // still unregister.
    static ZqNotificationCenter *const center = new ZqNotificationCenter;
    return *center;
}

ZqNotificationCenter::ObserverToken ZqNotificationCenter::addObserver(const QString &name,
                                                                      const void *object,
                                                                      ZqOperationQueue *queue,
                                                                      Block block)
{
    auto registration = std::make_shared<Registration>();
    registration->name = name;
    registration->object = object;
    registration->queue = queue;
    registration->block = std::move(block);
    return addRegistration(std::move(registration));
}

ZqNotificationCenter::ObserverToken ZqNotificationCenter::addObserver(const void *owner,
                                                                      const QString &name,
                                                                      const void *object,
                                                                      Block block)
{
    auto registration = std::make_shared<Registration>();
    registration->owner = owner;
    registration->name = name;
    registration->object = object;
    registration->block = std::move(block);
    return addRegistration(std::move(registration));
}

ZqNotificationCenter::ObserverToken ZqNotificationCenter::addRegistration(
    std::shared_ptr<Registration> registration)
{
    std::lock_guard guard(m_lock);
    // Numbered under the same lock as the insertion, so tokens are unique and rise in list order:
    // 1, 2, 3 and so on.
    registration->token = m_nextToken++;
    m_registrations.push_back(registration);
    return registration->token;
}

template <typename Predicate> void ZqNotificationCenter::removeWhere(Predicate predicate)
{
    std::vector<std::shared_ptr<Registration>> removed; // blocks are released outside the lock
    std::lock_guard guard(m_lock);
    // A stable partition keeps the remaining observers in registration order, which is the order
    // post() calls them in.
    auto kept = std::stable_partition(m_registrations.begin(),
                                      m_registrations.end(),
                                      [&](const auto &registration) { return !predicate(*registration); });
    // Clearing the flag reaches posts that copied this entry before the removal; erasing it from
    // the list alone would not stop them.
    for (auto it = kept; it != m_registrations.end(); ++it) {
        (*it)->active = false;
        removed.push_back(std::move(*it));
    }
    m_registrations.erase(kept, m_registrations.end());
}

void ZqNotificationCenter::removeObserver(ObserverToken token)
{
    removeWhere([token](const Registration &registration) { return registration.token == token; });
}

void ZqNotificationCenter::removeObserver(const void *owner)
{
    // Registrations made through the queue form have a null owner, so letting null through would
    // remove every one of them.
    if (!owner)
        return;
    removeWhere([owner](const Registration &registration) { return registration.owner == owner; });
}

void ZqNotificationCenter::removeObserver(const void *owner, const QString &name, const void *object)
{
    if (!owner)
        return;
    removeWhere([&](const Registration &registration) {
        return registration.owner == owner && (name.isEmpty() || registration.name == name)
               && (!object || registration.object == object);
    });
}

void ZqNotificationCenter::post(const ZqNotification &notification)
{
    std::vector<std::shared_ptr<Registration>> matching;
    {
        std::lock_guard guard(m_lock);
        // The copy fixes who this post can reach: an observer added by one of its blocks first
        // hears the next post.
        for (const auto &registration : m_registrations) {
            if (registration->matches(notification))
                matching.push_back(registration);
        }
    }
    for (const auto &registration : matching) {
        // Removed by an earlier block of this post, or by another thread meanwhile.
        if (!registration->active)
            continue;
        ZqOperationQueue *queue = registration->queue;
        // Already on the observer's queue, the block runs directly; queueing it and waiting could
        // leave the queue waiting for itself.
        if (!queue || queue == ZqOperationQueue::current()) {
            registration->block(notification);
            continue;
        }
        // The operation holds its own copy of the notification and checks the flag again, since
        // the observer may be removed while the operation is queued.
        auto operation = queue->addOperation([registration, notification] {
            if (registration->active)
                registration->block(notification);
        });
        // Waiting here, inside the loop, keeps the order: the next observer is not called until
        // this one has finished.
        operation->waitUntilFinished();
    }
}

void ZqNotificationCenter::post(const QString &name, const void *object, const QVariantMap &userInfo)
{
    post(ZqNotification{name, object, userInfo});
}

int ZqNotificationCenter::observerCount() const
{
    std::lock_guard guard(m_lock);
    return static_cast<int>(m_registrations.size());
}
