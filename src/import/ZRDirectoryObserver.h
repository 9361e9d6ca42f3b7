// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QObject>
#include <QStringList>

#include <chrono>
#include <memory>

class ZRDirectoryObserverPrivate;

// Watches folders, and every visible folder below them, for files that arrive: each file is reported once
// it was closed after writing or moved in, and its size and modification time then stayed the same for
// one settling interval; a file reported is reported again only when it changed. Events are gathered
// for the settling interval into one report. Files already there when watching starts are not reported
// (the owner imports a folder's contents itself). Lost events (a full kernel queue) lead to a check of
// every folder; when the user's inotify watches run out, one warning, and every folder is checked each
// pollInterval. Hidden files and folders are left out. Main thread; the watching runs on its own thread.
class ZRDirectoryObserver : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds settlingInterval{250};
    static constexpr std::chrono::milliseconds pollInterval{10'000};

    explicit ZRDirectoryObserver(QObject *parent = nullptr);
    ~ZRDirectoryObserver() override;

    // Replaces the watched folders (paths; duplicates and missing folders are dropped) and starts
    // watching; an empty list stops. What was reported before stays known.
    void setDirectories(const QStringList &directories);
    QStringList directories() const;

Q_SIGNALS:
    // Every folder given to setDirectories() is watched from now on.
    void watchingStarted();
    // Paths of files that arrived and settled, in the order they arrived.
    void filesArrived(const QStringList &paths);

private:
    friend class ZRDirectoryObserverPrivate;
    std::unique_ptr<ZRDirectoryObserverPrivate> d;
};
