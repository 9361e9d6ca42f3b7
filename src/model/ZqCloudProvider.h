// SPDX-License-Identifier: AGPL-3.0-or-later
#pragma once

#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

// Where a library file's bytes are: on this machine, or still with a cloud service that keeps
// placeholders until a file is asked for. The loading of document files asks it before it reads and waits
// for a download it starts. Implementations are called from any thread.
class ZqCloudProvider
{
public:
    enum class DownloadStatus { current, notDownloaded };

    // Watching one file ends when this goes away.
    class Watch
    {
    public:
        virtual ~Watch() = default;
    };

    virtual ~ZqCloudProvider() = default;

    // None for a file the service does not keep (a plain local file). Throws for a file it cannot ask
    // about (missing, for instance).
    virtual std::optional<DownloadStatus> downloadStatus(const QUrl &fileUrl) const = 0;
    // True while a download of the file runs.
    virtual bool isDownloading(const QUrl &fileUrl) const = 0;
    // Asks for the file; returns at once. Throws when the request cannot be made.
    virtual void startDownloading(const QUrl &fileUrl) = 0;
    // Calls changed (on the thread of the context it was bound to by the caller) whenever the file may have
    // arrived; none when the file cannot be watched.
    virtual std::unique_ptr<Watch> watch(const QUrl &fileUrl, std::function<void()> changed) = 0;
};

// The provider of machines whose library folder is an ordinary folder kept in step by a sync tool: every
// file is reported as downloaded, nothing is ever fetched and nothing needs watching.
class ZqLocalCloudProvider : public ZqCloudProvider
{
public:
    std::optional<DownloadStatus> downloadStatus(const QUrl &fileUrl) const override;
    bool isDownloading(const QUrl &fileUrl) const override;
    void startDownloading(const QUrl &fileUrl) override;
    std::unique_ptr<Watch> watch(const QUrl &fileUrl, std::function<void()> changed) override;
};
