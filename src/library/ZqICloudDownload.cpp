// SPDX-License-Identifier: AGPL-3.0-or-later
#include "library/ZqICloudDownload.h"

#include "foundation/UserFacingError.h"
#include "foundation/ZqLogger.h"
#include "foundation/ZqMainSync.h"
#include "foundation/ZqThrowException.h"
#include "model/ZqCloudProvider.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace
{

// Calls found for every regular file that still needs a download, in walking order, until it answers
// false or cancelled is set; false when the walk was stopped. Links are never followed: a link could
// lead out of the library folder.
bool walkFilesNeedingDownload(const QString &folder,
                              const ZqCloudProvider &provider,
                              const QStringList &excluded,
                              const std::atomic<bool> *cancelled,
                              const std::function<bool(const QUrl &file)> &found)
{
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (cancelled && cancelled->load())
            return false;
        if (entry.isDir()) {
            const QString name = entry.fileName().toLower();
            if (excluded.contains(name)) {
                zqLogDebug(QStringLiteral("#icloud Skipping excluded directory: ") + name);
                continue;
            }
            if (!walkFilesNeedingDownload(entry.filePath(), provider, excluded, cancelled, found))
                return false;
            continue;
        }
        if (!entry.isFile())
            continue;
        const QUrl url = QUrl::fromLocalFile(entry.filePath());
        std::optional<ZqCloudProvider::DownloadStatus> status;
        try {
            status = provider.downloadStatus(url);
        } catch (const std::exception &error) {
            zqLogDebug(QStringLiteral("#icloud Could not get resource values for ") + entry.filePath()
                       + QStringLiteral(": ") + zqDescribe(error));
            continue;
        }
        if (status && *status != ZqCloudProvider::DownloadStatus::current && !found(url))
            return false;
    }
    return true;
}

double steadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

// What the worker and the main-thread object share: the cancel flag, and the wait between polls that a
// cancel ends at once.
struct ZqICloudDownload::Shared {
    std::atomic<bool> cancelled{false};
    std::mutex lock;
    std::condition_variable wake;

    void cancel()
    {
        {
            const std::lock_guard guard(lock);
            cancelled.store(true);
        }
        wake.notify_all();
    }

    // False when cancelled during the pause.
    bool pause(int milliseconds)
    {
        std::unique_lock guard(lock);
        return !wake.wait_for(guard, std::chrono::milliseconds(milliseconds), [this] {
            return cancelled.load();
        });
    }
};

QList<QUrl> ZqICloudDownload::collectFilesNeedingDownload(const QUrl &folder,
                                                          const ZqCloudProvider &provider,
                                                          const QStringList &excludedDirectories,
                                                          const std::atomic<bool> *cancelled)
{
    QList<QUrl> files;
    walkFilesNeedingDownload(folder.toLocalFile(),
                             provider,
                             excludedDirectories,
                             cancelled,
                             [&](const QUrl &file) {
                                 files.append(file);
                                 return true;
                             });
    return files;
}

bool zqDirectoryNeedsICloudDownload(const QUrl &folder, const ZqCloudProvider &provider)
{
    bool needed = false;
    walkFilesNeedingDownload(folder.toLocalFile(),
                             provider,
                             {QStringLiteral("assets")},
                             nullptr,
                             [&](const QUrl &file) {
                                 zqLogInfo(QStringLiteral("#icloud Found file needing download: ")
                                           + file.fileName());
                                 needed = true;
                                 return false;
                             });
    return needed;
}

ZqICloudDownload::ZqICloudDownload(std::shared_ptr<ZqCloudProvider> provider, QObject *parent)
    : QObject(parent)
    , m_provider(provider ? std::move(provider) : std::make_shared<ZqLocalCloudProvider>())
    , m_shared(std::make_shared<Shared>())
{
}

ZqICloudDownload::~ZqICloudDownload()
{
    // A worker still polling ends at its next check; it reaches this object no more.
    m_shared->cancel();
}

bool ZqICloudDownload::isCancelled() const
{
    return m_shared->cancelled.load();
}

void ZqICloudDownload::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

void ZqICloudDownload::setPollIntervalMs(int milliseconds)
{
    m_pollIntervalMs = milliseconds;
}

void ZqICloudDownload::publishProgress(qint64 total, qint64 downloaded)
{
    m_totalFiles = total;
    m_downloadedFiles = downloaded;
    Q_EMIT progressChanged();
}

void ZqICloudDownload::cancelDownload()
{
    if (m_shared->cancelled.load())
        return;
    zqLogUser(QStringLiteral("iCloud download cancelled by user"));
    zqLogInfo(QStringLiteral("#icloud Download cancelled by user"));
    m_shared->cancel();
    Q_EMIT cancelledChanged(true);
    // A copy: the handler may close the library, which drops the handlers.
    if (const std::function<void()> cancel = onCancel)
        cancel();
}

void ZqICloudDownload::abandon()
{
    onComplete = {};
    onCancel = {};
    m_shared->cancel();
}

void ZqICloudDownload::startDownload(const QUrl &folder)
{
    if (m_running)
        return;
    m_running = true;
    const Clock clock = m_clock ? m_clock : Clock(steadySeconds);
    // The pointer is only ever read on the main thread, inside the queued calls.
    const QPointer<ZqICloudDownload> target(this);
    const auto onMain = [target](auto call) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [target, call] {
                if (target)
                    call(*target);
            },
            Qt::QueuedConnection);
    };
    zqWorkerPool()->start([shared = m_shared,
                           provider = m_provider,
                           excluded = excludedDirectories,
                           interval = m_pollIntervalMs,
                           clock,
                           folder,
                           onMain] {
        Outcome outcome = Outcome::completed;
        qint64 pendingCount = 0;
        QString failure;
        try {
            zqLogInfo(QStringLiteral("#icloud Scanning for files to download at ") + folder.toLocalFile());
            const QList<QUrl> files =
                collectFilesNeedingDownload(folder, *provider, excluded, &shared->cancelled);
            const qint64 total = files.size();
            onMain([total](ZqICloudDownload &download) { download.publishProgress(total, 0); });
            if (files.isEmpty()) {
                zqLogInfo(QStringLiteral("#icloud No files need downloading"));
            } else {
                zqLogInfo(QStringLiteral("#icloud Found %1 files to download").arg(total));
                for (const QUrl &file : files) {
                    if (shared->cancelled.load())
                        throw ZqThrowException(QStringLiteral("cancelled"));
                    try {
                        provider->startDownloading(file);
                    } catch (const std::exception &error) {
                        // The file stays pending until it arrives or the time-out passes.
                        zqLogDebug(QStringLiteral("#icloud Could not start the download of ")
                                   + file.fileName() + QStringLiteral(": ") + zqDescribe(error));
                    }
                }
                zqLogInfo(QStringLiteral("#icloud Started all downloads, waiting for completion"));
                QList<QUrl> pending = files;
                const double start = clock();
                while (!pending.isEmpty() && clock() - start < timeoutSeconds) {
                    if (shared->cancelled.load())
                        throw ZqThrowException(QStringLiteral("cancelled"));
                    QList<QUrl> still;
                    for (const QUrl &file : pending) {
                        try {
                            if (provider->downloadStatus(file) == ZqCloudProvider::DownloadStatus::current)
                                continue;
                        } catch (const std::exception &error) {
                            // A file removed meanwhile (by the sync tool) needs no download any more; it
                            // must not hold the others up until the time-out.
                            if (!QFileInfo::exists(file.toLocalFile())) {
                                zqLogDebug(QStringLiteral("#icloud File gone while waiting: ")
                                           + file.fileName());
                                continue;
                            }
                            zqLogDebug(QStringLiteral("#icloud No status for ") + file.fileName()
                                       + QStringLiteral(": ") + zqDescribe(error));
                        }
                        still.append(file);
                    }
                    if (still.size() < pending.size()) {
                        pending = still;
                        const qint64 downloaded = total - pending.size();
                        onMain([total, downloaded](ZqICloudDownload &download) {
                            download.publishProgress(total, downloaded);
                        });
                        zqLogDebug(QStringLiteral("#icloud Progress: %1/%2 files downloaded")
                                       .arg(downloaded)
                                       .arg(total));
                    }
                    if (!shared->pause(interval))
                        throw ZqThrowException(QStringLiteral("cancelled"));
                }
                pendingCount = pending.size();
                if (pendingCount > 0)
                    zqLogWarning(QStringLiteral("#icloud Timeout: %1 files still pending").arg(pendingCount));
                zqLogInfo(QStringLiteral("#icloud All downloads complete"));
            }
        } catch (const std::exception &error) {
            outcome = shared->cancelled.load() ? Outcome::cancelled : Outcome::failed;
            failure = zqDescribe(error);
        }
        if (outcome == Outcome::completed && shared->cancelled.load())
            outcome = Outcome::cancelled;
        onMain([outcome, pendingCount, failure](ZqICloudDownload &download) {
            download.finish(outcome, pendingCount, failure);
        });
    });
}

void ZqICloudDownload::finish(Outcome outcome, qint64 pending, const QString &failure)
{
    m_running = false;
    switch (outcome) {
    case Outcome::cancelled:
        // onCancel ran with the user's cancel already.
        zqLogError(QStringLiteral("#icloud Download failed: cancelled"));
        Q_EMIT finished(false);
        return;
    case Outcome::failed:
        zqLogError(QStringLiteral("#icloud Download failed: ") + failure);
        Q_EMIT finished(false);
        if (const std::function<void()> cancel = onCancel)
            cancel();
        return;
    case Outcome::completed:
        m_pendingAfterTimeout = pending;
        Q_EMIT finished(true);
        if (const std::function<void()> complete = onComplete)
            complete();
        return;
    }
}
