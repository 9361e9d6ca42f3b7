// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QObject>
#include <QUrl>

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>

class ZqSyncPresenterDelegate;
class ZqSyncPresenterWatcher;

// Watches an open library folder for what other machines write into it and tells its delegate (the sync
// manager). Inotify watches the "transactions" folder and every folder below it, client folders that
// appear later included, and the library folder itself, whose deletion or move away is reported once.
// Each new or changed visible file is reported once, in the order the changes happened, on the
// presenter's own thread (one taken away and put back is new again); hidden files (temporary files of sync
// tools and of our own atomic writes) are not reported, the file they are renamed to is. Created by the
// library on the main thread.
class ZqSyncPresenter : public QObject
{
    Q_OBJECT

public:
    explicit ZqSyncPresenter(const QUrl &url, QObject *parent = nullptr);
    // Stops presenting; not from inside one of its own reports (the watcher thread cannot wait for itself).
    ~ZqSyncPresenter() override;

    // The library folder, fixed at creation; a move of the folder is not followed.
    const QUrl &presentedItemURL() const { return m_url; }

    std::shared_ptr<ZqSyncPresenterDelegate> delegate() const;
    void setDelegate(const std::weak_ptr<ZqSyncPresenterDelegate> &delegate);

    // Starts the watcher thread, which sets up its watches and then emits presentingStarted(). Starting
    // twice, or stopping without a start, does nothing.
    void startPresenting();
    // Stops the thread and waits for it; no report is made after this returns.
    void stopPresenting();

    // True once the library folder was deleted or moved away; the storage then refuses all file access.
    bool isLibraryFolderGone() const;

    // When the user's inotify watches run out, the transactions folder as a whole is reported this often
    // (the delegate then reads every client), with one user warning naming the limit.
    static constexpr std::chrono::milliseconds fullCheckInterval{8000};

    // Tests replace inotify_add_watch() (to make watches run out); null restores it. Not while presenting.
    using AddWatch = int (*)(int fd, const char *path, uint32_t mask);
    static void setAddWatchForTesting(AddWatch function);

Q_SIGNALS:
    // Both come from the watcher thread.
    void presentingStarted();
    void libraryFolderGone();

private:
    friend class ZqSyncPresenterWatcher;

    void presentedItemDidChange();
    void presentedSubitemDidChange(const QUrl &url);
    void presentedSubitemDidAppear(const QUrl &url);
    void accommodatePresentedItemDeletion();
    void report(const QString &callbackName, const QUrl &url);

    QUrl m_url;
    mutable std::mutex m_lock;
    std::weak_ptr<ZqSyncPresenterDelegate> m_delegate;
    bool m_gone = false;
    std::unique_ptr<ZqSyncPresenterWatcher> m_watcher;
};
