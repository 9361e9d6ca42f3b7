// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class ZqOperationQueue;

// One posted event: its name, the object that sent it (compared by identity only, never owned or read)
// and its user info.
struct ZqNotification {
    QString name;
    const void *object = nullptr;
    QVariantMap userInfo;
};

// The application's notification center. A post reaches each matching observer in registration order,
// synchronously: on the posting thread, or on the observer's queue while the posting thread waits.
// Thread-safe; no lock is held while a block runs, so blocks may add and remove observers and post.
class ZqNotificationCenter
{
public:
    using Block = std::function<void(const ZqNotification &)>;
    // 0 is never a valid token.
    using ObserverToken = std::uint64_t;

    ZqNotificationCenter();
    ZqNotificationCenter(const ZqNotificationCenter &) = delete;
    ZqNotificationCenter &operator=(const ZqNotificationCenter &) = delete;

    // Created on first use, never destroyed.
    static ZqNotificationCenter &defaultCenter();

    // An empty name observes every name; a null object observes every sender. With a queue other than the
    // posting thread's, the block runs as an operation on it and the post waits for it; without a queue
    // it runs on the posting thread.
    ObserverToken addObserver(const QString &name, const void *object, ZqOperationQueue *queue, Block block);
    // The same for an owner that later removes all its registrations at once.
    ObserverToken addObserver(const void *owner, const QString &name, const void *object, Block block);

    // After removal the block is not called again by any later post, nor by a post that has not reached it
    // yet. A block already running on another thread is not waited for.
    void removeObserver(ObserverToken token);
    void removeObserver(const void *owner);
    // Removes the owner's registrations for that name (empty: any) and object (null: any).
    void removeObserver(const void *owner, const QString &name, const void *object);

    void post(const ZqNotification &notification);
    void post(const QString &name, const void *object = nullptr, const QVariantMap &userInfo = {});

    int observerCount() const;

    struct Registration;

private:
    // Gives the registration its token and adds it; the token is what the caller hands back to remove it.
    ObserverToken addRegistration(std::shared_ptr<Registration> registration);
    template <typename Predicate> void removeWhere(Predicate predicate);

    mutable std::mutex m_lock;
    std::vector<std::shared_ptr<Registration>> m_registrations;
    ObserverToken m_nextToken = 1;
};
