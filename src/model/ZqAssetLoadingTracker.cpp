// SPDX-License-Identifier: AGPL-3.0-or-later
#include "model/ZqAssetLoadingTracker.h"

#include "foundation/FileReferences.h"
#include "foundation/UserFacingError.h"
#include "foundation/ZqGuardedValue.h"
#include "foundation/ZqLogger.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QTimer>

#include <exception>
#include <utility>

namespace
{

// Follows assets that a cloud provider may still have to fetch and signals their changes of state.
// checkAndStartDownload() asks for the file, marks the asset downloading and sets up a watch with
// a time-out. A watch event leads to checkDownloadComplete(), which ends both and signals the
// arrival once the file is current; the time-out ends both and marks the asset failed. States and
// pending entries share one mutex, which is released before signals go out and before a watch
// ends. The process-wide tracker is made on demand.
class QtTimer : public ZqLoadingClock::Timer
{
public:
    QtTimer(std::chrono::milliseconds interval, std::function<void()> fire)
        : m_timer(new QTimer)
    {
        m_timer->setSingleShot(true);
        // Qt's default coarse timers may be off by 5 %, which is up to 1500 ms for a 30000 ms
        // time-out.
        m_timer->setTimerType(Qt::PreciseTimer);
        // With the timer itself as context, the handler runs on the timer's thread and lives until
        // the QTimer is deleted.
        QObject::connect(m_timer, &QTimer::timeout, m_timer, std::move(fire));
        m_timer->start(interval);
    }

    // The timer may be ended from its own time-out handler, so the QTimer goes later, already stopped.
    ~QtTimer() override
    {
        m_timer->stop();
        m_timer->deleteLater();
    }

    // A copy would stop and delete the same QTimer a second time.
    QtTimer(const QtTimer &) = delete;
    QtTimer &operator=(const QtTimer &) = delete;

private:
    QTimer *m_timer;
};

} // namespace

std::optional<ZqAssetLoadingState> zqAssetLoadingStateFromRaw(qint64 raw)
{
    switch (raw) {
    case 0:
        return ZqAssetLoadingState::ready;
    case 1:
        return ZqAssetLoadingState::downloading;
    case 2:
        return ZqAssetLoadingState::failed;
    // A raw 3 or -1 gives no state, rather than an enum value that no switch expects.
    default:
        return std::nullopt;
    }
}

std::unique_ptr<ZqLoadingClock::Timer> ZqQtLoadingClock::singleShot(std::chrono::milliseconds interval,
                                                                    std::function<void()> fire)
{
    return std::make_unique<QtTimer>(interval, std::move(fire));
}

ZqAssetLoadingTracker::ZqAssetLoadingTracker(std::shared_ptr<ZqCloudProvider> provider,
                                             std::shared_ptr<ZqLoadingClock> clock,
                                             QObject *parent)
    : QObject(parent)
    , m_provider(std::move(provider))
    , m_clock(std::move(clock))
{
}

ZqAssetLoadingTracker::~ZqAssetLoadingTracker()
{
    // Watches and timers call back into this object; they end before it does.
    QHash<QString, std::shared_ptr<Pending>> pending;
    {
        // The entries move into the local map under the lock and are destroyed at the end of this
        // body, when the lock is free and the members still exist.
        std::lock_guard guard(m_lock);
        pending.swap(m_pending);
    }
}

ZqAssetLoadingState ZqAssetLoadingTracker::state(const QString &assetUrl) const
{
    if (assetUrl.isEmpty())
        return ZqAssetLoadingState::ready;
    std::lock_guard guard(m_lock);
    return m_states.value(assetUrl, ZqAssetLoadingState::ready);
}

bool ZqAssetLoadingTracker::hasState(const QString &assetUrl) const
{
    std::lock_guard guard(m_lock);
    return m_states.contains(assetUrl);
}

void ZqAssetLoadingTracker::setState(const QString &assetUrl, ZqAssetLoadingState state)
{
    if (assetUrl.isEmpty())
        return;
    {
        // The guard ends before the signal: a directly connected slot may call state(), and this
        // mutex cannot be locked twice by one thread.
        std::lock_guard guard(m_lock);
        m_states.insert(assetUrl, state);
    }
    Q_EMIT stateChanged(assetUrl, state);
}

void ZqAssetLoadingTracker::loadSucceeded(const QString &assetUrl)
{
    // An asset that never had a state gets no entry and sends no signal, so ordinary local loads
    // leave no trace here.
    if (hasState(assetUrl))
        setState(assetUrl, ZqAssetLoadingState::ready);
}

bool ZqAssetLoadingTracker::checkAndStartDownload(const QUrl &fileUrl, const QString &assetUrl)
{
    try {
        const std::optional<ZqCloudProvider::DownloadStatus> status = m_provider->downloadStatus(fileUrl);
        if (!status || *status == ZqCloudProvider::DownloadStatus::current)
            return false;
        zqLogInfo(QStringLiteral("Asset needs iCloud download: ") + assetUrl);
        // A download already under way is not asked for again, but the asset still gets its state
        // and its watch below.
        if (!m_provider->isDownloading(fileUrl)) {
            m_provider->startDownloading(fileUrl);
            zqLogUser(QStringLiteral("Started iCloud download for: ") + displayPath(fileUrl));
        }
    } catch (const std::exception &error) {
        zqLogDebug(QStringLiteral("Not an iCloud file or error checking status: ") + zqDescribe(error));
        return false;
    }
    // The state is set before the watch exists, so that a completion reported right away is not
    // overwritten with downloading.
    setState(assetUrl, ZqAssetLoadingState::downloading);
    startDownloadWatcher(fileUrl, assetUrl);
    return true;
}

void ZqAssetLoadingTracker::startDownloadWatcher(const QUrl &fileUrl, const QString &assetUrl)
{
    // Each asset has at most one pending entry; the old watch and time-out end before new ones
    // start.
    stopDownloadWatcher(assetUrl);
    QPointer<ZqAssetLoadingTracker> self(this);
    auto pending = std::make_shared<Pending>();
    // invokeMethod() calls directly when the event comes on the tracker's thread and queues the
    // call otherwise.
    pending->watch = m_provider->watch(fileUrl, [self, fileUrl, assetUrl] {
        // Events may come from the service's thread; the check runs on ours.
        if (ZqAssetLoadingTracker *tracker = self.data())
            QMetaObject::invokeMethod(tracker, [tracker, fileUrl, assetUrl] {
                tracker->checkDownloadComplete(fileUrl, assetUrl);
            });
    });
    if (!pending->watch) {
        // Without a watch there is nothing to end the wait, so no time-out either: the state stays
        // downloading until the next load asks again.
        zqLogWarning(QStringLiteral("Could not open file descriptor for iCloud monitoring: ")
                     + fileUrl.toLocalFile());
        return;
    }
    pending->timer = m_clock->singleShot(downloadTimeout, [self, assetUrl] {
        zqLogWarning(QStringLiteral("iCloud download timeout for asset: ") + assetUrl);
        if (ZqAssetLoadingTracker *tracker = self.data()) {
            // This drops the timer whose handler is running. QtTimer defers deleting the QTimer,
            // so the captured reference text stays usable for the next line.
            tracker->stopDownloadWatcher(assetUrl);
            tracker->setState(assetUrl, ZqAssetLoadingState::failed);
        }
    });
    // The lock is taken only now, so the provider and the clock are called without it, and
    // isWatching() turns true only once both the watch and the timer exist.
    std::lock_guard guard(m_lock);
    m_pending.insert(assetUrl, std::move(pending));
}

void ZqAssetLoadingTracker::stopDownloadWatcher(const QString &assetUrl)
{
    std::shared_ptr<Pending> pending;
    {
        std::lock_guard guard(m_lock);
        // take() gives a null pointer for an asset without an entry, so stopping twice does
        // nothing.
        pending = m_pending.take(assetUrl);
    }
    // Ended outside the lock: a watch may be waiting for its own callback to finish.
    pending.reset();
}

void ZqAssetLoadingTracker::checkDownloadComplete(const QUrl &fileUrl, const QString &assetUrl)
{
    std::optional<ZqCloudProvider::DownloadStatus> status;
    try {
        status = m_provider->downloadStatus(fileUrl);
    } catch (const std::exception &error) {
        zqLogWarning(QStringLiteral("Error checking download status: ") + zqDescribe(error));
        // A failed query changes nothing: the next event asks again, and the time-out still bounds
        // the wait.
        return;
    }
    // An empty status compares unequal to current, so it keeps the wait going as well.
    if (status != ZqCloudProvider::DownloadStatus::current)
        return;
    zqLogInfo(QStringLiteral("iCloud download complete for: ") + assetUrl);
    // The time-out ends with the watch, so it cannot turn the finished asset to failed later.
    stopDownloadWatcher(assetUrl);
    // Stored before assetDidArrive() goes out, so a view that reads the asset in response already
    // finds it ready.
    setState(assetUrl, ZqAssetLoadingState::ready);
    Q_EMIT assetDidArrive(assetUrl);
}

bool ZqAssetLoadingTracker::isWatching(const QString &assetUrl) const
{
    std::lock_guard guard(m_lock);
    return m_pending.contains(assetUrl);
}

QString ZqAssetLoadingTracker::displayPath(const QUrl &fileUrl)
{
    const QString path = zqGetNormalizedPath(fileUrl.toLocalFile()).value_or(fileUrl.toLocalFile());
    const QString cloudFolder = QStringLiteral("com~apple~CloudDocs");
    // Tried before the home folder, because the cloud folder can lie inside it. Everything up to
    // and including the folder name is replaced: "/home/me/com~apple~CloudDocs/Bills/a.pdf"
    // becomes "iCloud Drive/Bills/a.pdf".
    const qsizetype cloud = path.indexOf(cloudFolder);
    if (cloud >= 0)
        return QStringLiteral("iCloud Drive") + path.mid(cloud + cloudFolder.size());
    const QString home = QDir::homePath();
    if (!home.isEmpty() && path.startsWith(home))
        return QStringLiteral("\u02DC") + path.mid(home.size());
    return path;
}

namespace
{

ZqGuardedValue<std::shared_ptr<ZqAssetLoadingTracker>> &sharedTracker()
{
    static ZqGuardedValue<std::shared_ptr<ZqAssetLoadingTracker>> shared;
    return shared;
}

} // namespace

std::shared_ptr<ZqAssetLoadingTracker> zqAssetLoadingTracker()
{
    return sharedTracker().getOrMake([] {
        // deleteLater() on the main thread ends it; its timers must run on the main thread's event loop,
        // whichever thread asked first.
        std::shared_ptr<ZqAssetLoadingTracker> tracker(
            new ZqAssetLoadingTracker(std::make_shared<ZqLocalCloudProvider>(),
                                      std::make_shared<ZqQtLoadingClock>()),
            [](ZqAssetLoadingTracker *object) { object->deleteLater(); });
        // Qt lets an object be moved only from the thread it lives on, which holds here because
        // this thread has just made it. Without an application object it stays on this thread.
        if (QCoreApplication *application = QCoreApplication::instance())
            tracker->moveToThread(application->thread());
        return tracker;
    });
}

// Callers still holding the previous tracker keep it alive with its states, which are not carried
// over; later calls of zqAssetLoadingTracker() get the new one.
void zqSetAssetLoadingTracker(std::shared_ptr<ZqAssetLoadingTracker> tracker)
{
    // Released outside the lock: its watches end in its destructor.
    const std::shared_ptr<ZqAssetLoadingTracker> previous = sharedTracker().exchange(std::move(tracker));
}
