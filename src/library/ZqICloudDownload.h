// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>

class ZqCloudProvider;

// Brings every file of a library folder that its cloud service still keeps as a placeholder to the disk
// before the library reads it: scans the folder (the documents' "assets" folder left out), asks for each
// missing file, and polls until all are current or the time-out passes. The scan and the polls run on
// the thread pool; the progress and the two callbacks are on the main thread. Exactly one callback runs,
// or none after a cancel by the user (cancelDownload() has called onCancel already).
class ZqICloudDownload : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qint64 totalFiles READ totalFiles NOTIFY progressChanged)
    Q_PROPERTY(qint64 downloadedFiles READ downloadedFiles NOTIFY progressChanged)
    Q_PROPERTY(bool isCancelled READ isCancelled NOTIFY cancelledChanged)

public:
    // Seconds; only differences are used.
    using Clock = std::function<double()>;

    static constexpr double timeoutSeconds = 300;
    static constexpr int defaultPollIntervalMs = 250;

    // provider: where the files' download status comes from (a local provider when null).
    explicit ZqICloudDownload(std::shared_ptr<ZqCloudProvider> provider = {}, QObject *parent = nullptr);
    ~ZqICloudDownload() override;

    // 0 while the folder is scanned.
    qint64 totalFiles() const { return m_totalFiles; }

    qint64 downloadedFiles() const { return m_downloadedFiles; }

    bool isCancelled() const;

    // Files still pending when the time-out ended the download (0 otherwise).
    qint64 pendingAfterTimeout() const { return m_pendingAfterTimeout; }

    bool isRunning() const { return m_running; }

    // Called when the download ended without cancel, after a time-out too.
    std::function<void()> onComplete;
    // Called when the user cancelled, or when the download failed.
    std::function<void()> onCancel;

    // Folder names (lower case) whose contents are never walked: "assets".
    QStringList excludedDirectories{QStringLiteral("assets")};

    // Tests set a clock and a shorter pause between polls before start.
    void setClock(Clock clock);
    void setPollIntervalMs(int milliseconds);

    // Starts the download of the folder's missing files; nothing while one runs.
    void startDownload(const QUrl &folder);
    // The user's cancel: logs, stops the download at its next check and calls onCancel.
    void cancelDownload();
    // Stops the download without a callback (its library is closing).
    void abandon();

    // The regular files below the folder (hidden entries and the excluded folders left out, links never
    // followed) whose provider reports them not current, in walking order. Any thread; stops early, with
    // what it found, once cancelled is set.
    static QList<QUrl> collectFilesNeedingDownload(const QUrl &folder,
                                                   const ZqCloudProvider &provider,
                                                   const QStringList &excludedDirectories,
                                                   const std::atomic<bool> *cancelled = nullptr);

Q_SIGNALS:
    void progressChanged();
    void cancelledChanged(bool cancelled);
    // Sent before the callback, with the outcome: completed (also after a time-out) or not.
    void finished(bool completed);

private:
    struct Shared;
    enum class Outcome { completed, cancelled, failed };

    void publishProgress(qint64 total, qint64 downloaded);
    void finish(Outcome outcome, qint64 pending, const QString &failure);

    std::shared_ptr<ZqCloudProvider> m_provider;
    std::shared_ptr<Shared> m_shared;
    Clock m_clock;
    int m_pollIntervalMs = defaultPollIntervalMs;
    qint64 m_totalFiles = 0;
    qint64 m_downloadedFiles = 0;
    qint64 m_pendingAfterTimeout = 0;
    bool m_running = false;
};

// True when a regular file below the library folder, outside the excluded "assets" folder, is not yet
// downloaded in its current version. Touches only the file system: any thread.
bool zqDirectoryNeedsICloudDownload(const QUrl &folder, const ZqCloudProvider &provider);
