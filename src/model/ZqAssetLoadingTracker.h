// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include "model/ZqAssetLoadingState.h"
#include "model/ZqCloudProvider.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// One-shot timers, replaceable so that tests can run time themselves.
class ZqLoadingClock
{
public:
    // Cancels its timer when it goes away.
    class Timer
    {
    public:
        virtual ~Timer() = default;
    };

    virtual ~ZqLoadingClock() = default;
    // fire runs once, on the thread of the tracker, after the interval, unless the timer is gone first.
    virtual std::unique_ptr<Timer> singleShot(std::chrono::milliseconds interval,
                                              std::function<void()> fire) = 0;
};

// The clock of the application: QTimer on the calling thread's event loop.
class ZqQtLoadingClock : public ZqLoadingClock
{
public:
    std::unique_ptr<Timer> singleShot(std::chrono::milliseconds interval,
                                      std::function<void()> fire) override;
};

// The loading state of asset files that a cloud service may still have to download: per asset reference
// text, ready, downloading (a download was asked for and its file is watched) or failed (it did not arrive
// within the time-out). A download that completes signals assetDidArrive(), on which views read the asset
// again. The states live as long as the tracker; watches and timers only while a download is pending.
// Lives on the main thread; state() may be read from any thread.
class ZqAssetLoadingTracker : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds downloadTimeout{30000};

    ZqAssetLoadingTracker(std::shared_ptr<ZqCloudProvider> provider,
                          std::shared_ptr<ZqLoadingClock> clock,
                          QObject *parent = nullptr);
    ~ZqAssetLoadingTracker() override;

    // ready for an empty reference or one without an entry.
    ZqAssetLoadingState state(const QString &assetUrl) const;
    bool hasState(const QString &assetUrl) const;
    // Stores the state (also when unchanged) and signals stateChanged; an empty reference is ignored.
    void setState(const QString &assetUrl, ZqAssetLoadingState state);

    // After a verified load: an asset that has a state is ready again.
    void loadSucceeded(const QString &assetUrl);

    // True when the file is still with the cloud service: the download is asked for (unless one runs), the
    // asset is downloading and its file watched; the caller must not read the file now. False for a local
    // file, and when the service cannot be asked (the caller then reads as usual).
    bool checkAndStartDownload(const QUrl &fileUrl, const QString &assetUrl);

    // Replaces the watch and the time-out of the asset.
    void startDownloadWatcher(const QUrl &fileUrl, const QString &assetUrl);
    void stopDownloadWatcher(const QString &assetUrl);
    // On every event of the watch: a file that is current now ends the download.
    void checkDownloadComplete(const QUrl &fileUrl, const QString &assetUrl);

    bool isWatching(const QString &assetUrl) const;

    // How a path is shown in the user log: "iCloud Drive/..." inside the cloud folder, "˜/..." under the
    // home folder, else the normalised path.
    static QString displayPath(const QUrl &fileUrl);

Q_SIGNALS:
    void stateChanged(const QString &assetUrl, ZqAssetLoadingState state);
    void assetDidArrive(const QString &assetUrl);

private:
    struct Pending {
        std::unique_ptr<ZqCloudProvider::Watch> watch;
        std::unique_ptr<ZqLoadingClock::Timer> timer;
    };

    std::shared_ptr<ZqCloudProvider> m_provider;
    std::shared_ptr<ZqLoadingClock> m_clock;
    mutable std::mutex m_lock;
    QHash<QString, ZqAssetLoadingState> m_states;
    QHash<QString, std::shared_ptr<Pending>> m_pending;
};

// The one tracker of the process, which document loads report to: asset states are per reference text,
// whichever library or document reads it. Made at first use with the local provider and the Qt clock,
// living on the application's main thread. Any thread.
std::shared_ptr<ZqAssetLoadingTracker> zqAssetLoadingTracker();
// Puts another tracker in its place (the application's, with its cloud provider; a test's fake); null
// makes a fresh default one at the next use.
void zqSetAssetLoadingTracker(std::shared_ptr<ZqAssetLoadingTracker> tracker);
